/*
 * Flattens the active UI of a scene into one back-to-front list and tests points against it from
 * the far end. DrawOrder gathers the enabled root canvases, sorts them and has Collect walk the
 * tree under each; Topmost builds that list anew on each call and returns the first hit in
 * reverse.
 */
#include "engine/ui/UIRaycaster.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

void Collect(const SceneObject& object, std::vector<Graphic*>& out) {
  if (!object.ActiveSelf() || object.IsDestroyPending()) return;
  // An object without a UIRect adds no graphics itself, but its children are still visited.
  if (object.GetComponent<UIRect>())
    for (const auto& component : object.Components())
      if (auto* graphic = dynamic_cast<Graphic*>(component.get()))
        if (graphic->Enabled()) out.push_back(graphic);
  for (size_t i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), out);
}

}  // namespace

std::vector<Graphic*> UIRaycaster::DrawOrder(const Scene& scene) {
  std::vector<const Canvas*> canvases;
  for (const auto& object : scene.Objects()) {
    if (object->Parent() || !object->ActiveInHierarchy() || object->IsDestroyPending()) continue;
    if (const Canvas* canvas = object->GetComponent<Canvas>(); canvas && canvas->Enabled()) canvases.push_back(canvas);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<Graphic*> order;
  for (const Canvas* canvas : canvases) Collect(canvas->Object(), order);
  return order;
}

Graphic* UIRaycaster::Topmost(const Scene& scene, glm::vec2 canvasPoint) {
  const std::vector<Graphic*> order = DrawOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Graphic* graphic = *it;
    if (!graphic->raycastTarget) continue;
    // The pointer needs no null check, because Collect takes graphics only from objects that have
    // a UIRect.
    if (graphic->Object().GetComponent<UIRect>()->ContainsCanvasPoint(canvasPoint)) return graphic;
  }
  return nullptr;
}

}  // namespace engine
