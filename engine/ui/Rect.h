// An axis-aligned rectangle in canvas units. Plain data; knows nothing of objects or drawing.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
  glm::vec2 min{0.f};
  glm::vec2 max{0.f};

  glm::vec2 Size() const { return max - min; }
  glm::vec2 Center() const { return (min + max) * 0.5f; }
  // Edges count as inside.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace engine
