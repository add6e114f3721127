// Small helpers of the bridge's tests: an object found anywhere in a scene, and the log's lines.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace testsupport {

// The live object named `name` anywhere in a scene's hierarchy (Scene::Find sees roots only).
inline engine::SceneObject& FindObject(const engine::Scene& scene, const std::string& name) {
  for (const auto& o : scene.Objects())
    if (!o->IsTemplate() && o->Name() == name) return *o;
  TK_ASSERT(false, "no object named " + name);
  return *scene.Objects().front();
}

// The texts of the lines logged since the last call.
inline std::vector<std::string> TakeLogLines(engine::Log& log) {
  std::vector<std::string> lines;
  for (auto& line : log.TakeCaptured()) lines.push_back(std::move(line.text));
  return lines;
}

}  // namespace testsupport
