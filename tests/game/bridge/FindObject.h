// The live object named `name` anywhere in a scene's hierarchy (Scene::Find sees roots only).
#pragma once

#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"

namespace testsupport {

inline engine::SceneObject& FindObject(const engine::Scene& scene, const std::string& name) {
  for (const auto& o : scene.Objects())
    if (!o->IsTemplate() && o->Name() == name) return *o;
  TK_ASSERT(false, "no object named " + name);
  return *scene.Objects().front();
}

}  // namespace testsupport
