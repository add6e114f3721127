/*
 * Follows a slash-separated path down the object tree, one direct child per step, and stops at the
 * first step that fails.
 */
#include "game/effects/Utils.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"

namespace VEXA {

engine::SceneObject* Utils::findChild(engine::SceneObject* parent, std::string_view child_str) {
  if (!parent) return nullptr;
  if (child_str.empty()) return parent;
  engine::SceneObject* found = parent;
  size_t begin = 0;
  while (true) {
    const size_t end = child_str.find('/', begin);
    // For "a/b" the first pass takes "a", the second "b"; a trailing slash leaves an empty last
    // part, which finds nothing.
    const std::string_view part = child_str.substr(begin, end == std::string_view::npos ? end : end - begin);
    found = part.empty() ? nullptr : found->FindChild(part);
    if (!found) return nullptr;
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  parent->GetScene().GetEngine().GetLog().Info(">>>>>>>>>>>>>>>>>3");
  return found;
}

}  // namespace VEXA
