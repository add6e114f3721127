// Collider: the collision shape of a scene object. Its enabled flag is the collider switch: a
// switched-off collider takes no taps, no ray hits and no contacts, while its body still moves.
// Without a RigidBody on the same object the body is static (floors, walls).
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/ShapeDesc.h"

namespace engine {

class Collider : public ComponentOf<Collider> {
 public:
  Collider() = default;
  explicit Collider(ShapeDesc shape) : shape(std::move(shape)) {}

  ShapeDesc shape;
  float friction = 0.5f;
  float rollingFriction = BodyDesc::kDefaultRollingFriction;
  float restitution = 0.f;
  // Pointer rays pass through colliders that are not ray targets (invisible walls).
  bool rayTarget = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
