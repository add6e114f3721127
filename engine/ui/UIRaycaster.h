// Which UI graphics are drawn, in what order, and which one the pointer is over. Reads the scene
// only; never changes it and never delivers events (engine::Input does).
//
// Drawing order, back to front: canvases (enabled ones, on active root objects) by sortOrder,
// equal orders in the order the objects were made; within a canvas depth first, a parent before
// its children and earlier siblings before later ones. The topmost element at a point is the one
// drawn last there.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

class Scene;

class UIRaycaster {
 public:
  // Every visible Graphic that has a UIRect, back to front.
  static std::vector<Graphic*> DrawOrder(const Scene& scene);
  // The topmost visible raycast target whose rect contains `canvasPoint`, or null.
  static Graphic* Topmost(const Scene& scene, glm::vec2 canvasPoint);
};

}  // namespace engine
