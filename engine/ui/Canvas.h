// The root of a screen-space UI tree. Never draws anything itself; the front end draws the
// graphics under it (see UIRaycaster::DrawOrder).
//
// Canvas units: the screen is 1080 x 1920 units whatever its pixel size, origin at the screen's
// bottom-left corner, x to the right, y up. A canvas goes on a root object that stands at the
// screen centre (540, 960) with no rotation and scale 1 (CreateRoot makes one), so for everything
// under it canvas units are world coordinates: a tween that moves a UI object to another UI
// object's world position moves it across the screen.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas : public ComponentOf<Canvas> {
 public:
  static constexpr float kReferenceWidth = 1080.f;
  static constexpr float kReferenceHeight = 1920.f;
  static glm::vec2 ReferenceSize() { return {kReferenceWidth, kReferenceHeight}; }

  // Canvases with a higher order are drawn over lower ones; equal orders keep scene order.
  int sortOrder = 0;

  // A root object at the screen centre carrying a canvas.
  static Canvas& CreateRoot(Scene& scene, std::string name);
  // The canvas that `object` belongs to: the nearest one on it or above it, or null.
  static Canvas* Of(const SceneObject& object);

  glm::vec2 WorldToCanvas(glm::vec3 world) const;
  glm::vec3 CanvasToWorld(glm::vec2 point) const;
};

}  // namespace engine
