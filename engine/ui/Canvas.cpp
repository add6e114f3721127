/*
 * Makes canvas roots, finds the canvas an object belongs to, and converts points between world and
 * canvas units through the canvas's matrix.
 */
#include "engine/ui/Canvas.h"

#include <glm/mat4x4.hpp>

#include "engine/core/Scene.h"

namespace engine {

Canvas& Canvas::CreateRoot(Scene& scene, std::string name) {
  SceneObject& root = scene.CreateObject(std::move(name));
  root.SetLocalPosition(glm::vec3(ReferenceSize() * 0.5f, 0.f));
  return root.AddComponent<Canvas>();
}

Canvas* Canvas::Of(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

glm::vec2 Canvas::WorldToCanvas(glm::vec3 world) const {
  const glm::vec4 local = glm::inverse(Object().LocalToWorld()) * glm::vec4(world, 1.f);
  // Local space starts at the canvas centre, so local (0, 0) becomes (540, 960). The depth is
  // dropped.
  return glm::vec2(local) + ReferenceSize() * 0.5f;
}

glm::vec3 Canvas::CanvasToWorld(glm::vec2 point) const {
  return glm::vec3(Object().LocalToWorld() * glm::vec4(point - ReferenceSize() * 0.5f, 0.f, 1.f));
}

}  // namespace engine
