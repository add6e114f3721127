/*
 * Multiplies a small turn about local -Z onto the object's rotation each frame.
 */
#include "game/effects/RotatingLight.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"

void RotatingLight::OnFrame() {
  engine::SceneObject& o = Object();
  o.SetLocalRotation(o.LocalRotation() * glm::angleAxis(glm::radians(speed), glm::vec3(0.f, 0.f, -1.f)));
}
