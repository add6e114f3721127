// RigidBody: makes an object's collider a moving body under gravity, or a kinematic one that only
// its transform moves. The body follows its object: deactivating the object takes the body out of
// the world, activating puts it back, copying the object copies the body's settings.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/BodyDesc.h"

namespace engine {

class RigidBody : public ComponentOf<RigidBody> {
 public:
  float mass = 1.f;
  float linearDamping = BodyDesc::kDefaultLinearDamping;
  float angularDamping = BodyDesc::kDefaultAngularDamping;

  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  // An instant change of momentum; ignored while kinematic or out of the world.
  void AddImpulse(glm::vec3 impulse);
  glm::vec3 Velocity() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool kinematic_ = false;
};

}  // namespace engine
