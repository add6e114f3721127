// Everything needed to create a body in a PhysicsWorld; also what the world reports back for a
// body, so a scene component can copy its body with its object. Plain data, never a live body.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/ShapeDesc.h"

namespace engine {

struct BodyDesc {
  // Defaults chosen for objects 0.3-1 units across piling in a heap: enough damping and high
  // enough sleep thresholds that a heap settles and sleeps within a few seconds.
  static constexpr float kDefaultLinearDamping = 0.1f;
  static constexpr float kDefaultAngularDamping = 0.4f;
  static constexpr float kDefaultLinearSleepThreshold = 0.2f;   // units per second
  static constexpr float kDefaultAngularSleepThreshold = 1.0f;  // radians per second
  // Our shapes are rigid hulls: without some resistance a round one on a flat floor rolls on and
  // on. Units of length: the torque a contact resists with is this times its normal force.
  static constexpr float kDefaultRollingFriction = 0.01f;

  ShapeDesc shape;
  float mass = 1.0f;       // 0: static, never moves unless placed with SetTransform
  bool kinematic = false;  // moved only by SetTransform; pushes dynamic bodies, is never pushed
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  float friction = 0.5f;
  float rollingFriction = kDefaultRollingFriction;
  float restitution = 0.0f;
  // Fraction of velocity lost per second, 0..1.
  float linearDamping = kDefaultLinearDamping;
  float angularDamping = kDefaultAngularDamping;
  // Below both speeds for a while (2 s), a body may fall asleep with its whole resting pile;
  // speeds averaged over a fraction of a second count, so a single fast step does not undo it.
  float linearSleepThreshold = kDefaultLinearSleepThreshold;
  float angularSleepThreshold = kDefaultAngularSleepThreshold;
  bool colliderEnabled = true;
  // False for bodies that should stop objects but not the pointer (invisible walls).
  bool rayTarget = true;
  bool inWorld = true;
  std::uint64_t user = 0;  // the caller's own id for the body, handed back by ray casts
};

}  // namespace engine
