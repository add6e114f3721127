// A small value handle to a body in a PhysicsWorld: slot index plus generation.
// Holds no pointer; a handle to a removed body is stale and every world call treats it as a no-op.
#pragma once

#include <cstdint>

namespace engine {

struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a body, so a default BodyId is invalid

  bool IsValid() const { return generation != 0; }
  friend bool operator==(const BodyId&, const BodyId&) = default;
};

}  // namespace engine
