/*
 * Ties a collider to its object's body: enabling attaches or revives the body, disabling only
 * turns contacts off while the object stays active and otherwise withdraws the body, and
 * destroying the collider detaches it.
 */
#include "engine/physics/Collider.h"

#include "engine/runtime/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Collider::OnEnable() {
  PhysicsSystem& physics = GetEngine().Physics();
  const BodyId body = physics.Attach(Object());
  physics.World().SetColliderEnabled(body, true);
  physics.World().SetInWorld(body, true);
}

void Collider::OnDisable() {
  PhysicsSystem& physics = GetEngine().Physics();
  const BodyId body = physics.BodyOf(Object());
  if (Object().ActiveInHierarchy() && !Object().IsDestroyPending()) physics.World().SetColliderEnabled(body, false);
  else physics.World().SetInWorld(body, false);
}

void Collider::OnDestroy() { GetEngine().Physics().Detach(Object()); }

}  // namespace engine
