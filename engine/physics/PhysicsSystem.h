// The bridge between scene objects and the physics world: one body per object that has a
// Collider, fixed steps of scaled time, and transforms synced both ways. Objects moved by game
// code (tweens, placement) are teleported before the next step; moving bodies write their pose
// back after it. Ray casts answer with objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ObjectRef.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class Log;

class PhysicsSystem {
 public:
  static constexpr float kFixedStep = 0.02f;

  explicit PhysicsSystem(Log* log);

  // Runs as many fixed steps as `scaledDelta` adds up to (none at time scale 0).
  void Advance(float scaledDelta);
  void Step();
  // The object of the first enabled collider along the ray, or an empty handle.
  ObjectRef RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance = 1000.f) const;
  PhysicsWorld& World() { return world_; }

  // Called by Collider and RigidBody as their objects come and go.
  BodyId Attach(SceneObject& object);
  void Detach(SceneObject& object);
  BodyId BodyOf(const SceneObject& object) const;
  void Clear();

 private:
  struct Record {
    ObjectRef object;
    BodyId body;
    uint64_t seenVersion = 0;
    glm::vec3 seenScale{1.f};
  };
  BodyDesc Describe(SceneObject& object) const;

  PhysicsWorld world_;
  float accumulator_ = 0.f;
  std::vector<Record> records_;
  std::unordered_map<const Lifeline*, size_t> index_;
};

}  // namespace engine
