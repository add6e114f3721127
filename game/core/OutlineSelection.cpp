/*
 * Each frame first undoes the previous highlight, then casts a ray from the pointer, highlights
 * what it hits if that may be picked, and last handles a release. Undoing first keeps a single
 * object enlarged even when the pointer jumps from one to another.
 */
#include "game/core/OutlineSelection.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/view/Camera.h"
#include "engine/view/Outline.h"

namespace {
// The rest size is written back as a fixed value, not remembered per object: a letter goes from
// 0.55 to 0.5, anything else from 0.75 to 0.7.
float RestScale(const engine::SceneObject& o) { return o.CompareTag("Letters") ? 0.5f : 0.7f; }
float HighlightScale(const engine::SceneObject& o) { return o.CompareTag("Letters") ? 0.55f : 0.75f; }
void OutlineOff(const engine::ObjectRef& object) {
  if (object)
    if (auto* outline = object->GetComponent<engine::Outline>()) outline->SetEnabled(false);
}
}  // namespace

bool OutlineSelection::IsCollectable(const engine::SceneObject& object) const {
  return std::find(collectables.begin(), collectables.end(), object.Tag()) != collectables.end();
}

void OutlineSelection::OnFrame() {
  engine::Engine& engine = GetEngine();
  if (engine::SceneObject* held = highlight.Get()) {
    held->SetLocalScale(RestScale(*held));
    OutlineOff(highlight);
  }
  highlight = {};

  const engine::Input& input = engine.GetInput();
  engine::ObjectRef hit;
  if (const engine::Camera* camera = engine::Camera::Main(GetScene())) {
    const engine::Ray ray = camera->ScreenPointToRay(input.PointerPosition());
    hit = engine.Physics().RayCast(ray.origin, ray.direction);
  }
  if (hit) raycastHit = hit;

  if (!input.PointerOverUI() && hit) {
    highlight = hit;
    engine::SceneObject& object = *hit;
    if (IsCollectable(object) && !(hit == selection)) {
      if (auto* outline = object.GetComponent<engine::Outline>()) {
        object.SetLocalScale(HighlightScale(object));
        outline->SetEnabled(true);
      } else {
        // Done once per object: the outline stays on it, and later frames find it and take the
        // branch above.
        auto& added = object.AddComponent<engine::Outline>();
        added.colour = glm::vec4(1.f);
        added.width = 5.f;
        added.SetEnabled(true);
      }
    } else {
      highlight = {};
    }
  }

  if (input.ReleasedThisFrame()) {
    // A highlight here was hit in this same frame, so raycastHit is that object and becomes the
    // selection. A release with no highlight clears the selection instead.
    if (highlight) {
      OutlineOff(selection);
      selection = raycastHit;
      OutlineOff(selection);
      highlight = {};
    } else if (selection) {
      OutlineOff(selection);
      selection = {};
    }
  }
}
