/*
 * Forwards an object's motion settings and impulses to the body PhysicsSystem holds for it,
 * looking that body up by object on each call instead of caching its id.
 */
#include "engine/physics/RigidBody.h"

#include "engine/runtime/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace engine {

// While the scene is not live only the flag is stored; in a live scene an existing body is
// switched at once as well.
void RigidBody::SetKinematic(bool kinematic) {
  kinematic_ = kinematic;
  if (!Object().GetScene().IsLive()) return;
  PhysicsSystem& physics = GetEngine().Physics();
  const BodyId body = physics.BodyOf(Object());
  if (body.IsValid()) physics.World().SetKinematic(body, kinematic);
}

void RigidBody::AddImpulse(glm::vec3 impulse) {
  PhysicsSystem& physics = GetEngine().Physics();
  physics.World().ApplyImpulse(physics.BodyOf(Object()), impulse);
}

glm::vec3 RigidBody::Velocity() const {
  PhysicsSystem& physics = GetEngine().Physics();
  return physics.World().LinearVelocity(physics.BodyOf(Object()));
}

void RigidBody::OnEnable() {
  // A collider that is switched on brings the body in itself; one that is off still needs it.
  if (!Object().GetComponent<Collider>()) return;
  PhysicsSystem& physics = GetEngine().Physics();
  physics.World().SetInWorld(physics.Attach(Object()), true);
}

void RigidBody::OnDisable() {
  // Switching off just this component leaves the body in the world; it is taken out once the
  // object itself is inactive.
  if (Object().ActiveInHierarchy()) return;
  PhysicsSystem& physics = GetEngine().Physics();
  physics.World().SetInWorld(physics.BodyOf(Object()), false);
}

void RigidBody::OnDestroy() { GetEngine().Physics().Detach(Object()); }

}  // namespace engine
