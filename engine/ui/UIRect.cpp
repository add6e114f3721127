/*
 * Works out where an element lies from its transform and its parent's frame. AnchorReference links
 * the local position to the anchored one, and LocalSize adds the stretched share of the parent's
 * size, climbing further up while parents are UIRects themselves. CanvasCorners and CanvasRect
 * carry the resulting rect out to canvas units, while Hit goes the other way and brings canvas
 * points into the element's local space. Apart from a HitArea the caller keeps, results are
 * computed afresh from the current transforms.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

struct Frame {
  glm::vec2 size{0.f};
  glm::vec2 pivot{0.5f};
};

// The rect that children lay out in; an object with neither canvas nor rect offers none.
Frame FrameOf(const SceneObject* object) {
  if (!object) return {};
  // The canvas is checked first, so an object with both components lays out its children as a
  // canvas, with the origin at its centre.
  if (object->GetComponent<Canvas>()) return {Canvas::ReferenceSize(), glm::vec2(0.5f)};
  if (const UIRect* rect = object->GetComponent<UIRect>()) return {rect->LocalSize(), rect->pivot};
  return {};
}

glm::vec2 ToCanvas(const Canvas* canvas, glm::vec3 world) {
  return canvas ? canvas->WorldToCanvas(world) : glm::vec2(world);
}

}  // namespace

void UIRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
  SceneObject& self = Object();
  const glm::vec3 local = self.LocalPosition();
  // Taken before the anchors change, since the offset is measured from the old reference point.
  const glm::vec2 offset = glm::vec2(local) - AnchorReference(anchorMin_, anchorMax_);
  anchorMin_ = min;
  anchorMax_ = max;
  self.SetLocalPosition(glm::vec3(AnchorReference(min, max) + offset, local.z));
}

glm::vec2 UIRect::AnchoredPosition() const {
  return glm::vec2(Object().LocalPosition()) - AnchorReference(anchorMin_, anchorMax_);
}

void UIRect::SetAnchoredPosition(glm::vec2 offset) {
  SceneObject& self = Object();
  self.SetLocalPosition(glm::vec3(AnchorReference(anchorMin_, anchorMax_) + offset, self.LocalPosition().z));
}

glm::vec2 UIRect::AnchorReference(glm::vec2 min, glm::vec2 max) const {
  const Frame parent = FrameOf(Object().Parent());
  // For a parent 200 wide with a centre pivot, both anchors at x = 1 give 200 * (1 - 0.5) = 100,
  // its right edge.
  return parent.size * (glm::mix(min, max, pivot) - parent.pivot);
}

glm::vec2 UIRect::LocalSize() const {
  // Under a parent 300 wide, anchors from 0 to 1 with a size of -20 give 280, a margin of 20 in
  // total.
  return size + (anchorMax_ - anchorMin_) * FrameOf(Object().Parent()).size;
}

std::array<glm::vec2, 4> UIRect::CanvasCorners() const {
  const SceneObject& self = Object();
  const Canvas* canvas = Canvas::Of(self);
  const glm::mat4 toWorld = self.LocalToWorld();
  const glm::vec2 extent = LocalSize();
  // The pivot is the local origin: an extent of 100 with a pivot of 0.25 runs from -25 to 75.
  const glm::vec2 lo = -pivot * extent;
  const glm::vec2 hi = (glm::vec2(1.f) - pivot) * extent;
  auto corner = [&](float x, float y) { return ToCanvas(canvas, glm::vec3(toWorld * glm::vec4(x, y, 0.f, 1.f))); };
  return {corner(lo.x, lo.y), corner(hi.x, lo.y), corner(hi.x, hi.y), corner(lo.x, hi.y)};
}

Rect UIRect::CanvasRect() const {
  const std::array<glm::vec2, 4> corners = CanvasCorners();
  // Starts from a real corner, because a default Rect would pull the canvas origin into the
  // bounds.
  Rect bounds{corners[0], corners[0]};
  for (const glm::vec2& c : corners) {
    bounds.min = glm::min(bounds.min, c);
    bounds.max = glm::max(bounds.max, c);
  }
  return bounds;
}

bool UIRect::ContainsCanvasPoint(glm::vec2 point) const { return Hit().Contains(point); }

UIRect::HitArea UIRect::Hit() const {
  const SceneObject& self = Object();
  HitArea area;
  if (const Canvas* canvas = Canvas::Of(self)) {
    area.onCanvas = true;
    area.canvasToWorld = canvas->Object().LocalToWorld();
    area.canvasHalf = canvas->ReferenceSize() * 0.5f;
  } else {
    area.z = self.Position().z;
  }
  area.worldToLocal = glm::inverse(self.LocalToWorld());
  const glm::vec2 extent = LocalSize();
  area.local = Rect{-pivot * extent, (glm::vec2(1.f) - pivot) * extent};
  return area;
}

bool UIRect::HitArea::Contains(glm::vec2 point) const {
  // The same steps, in the same order, as the canvas's own CanvasToWorld.
  const glm::vec3 world = onCanvas ? glm::vec3(canvasToWorld * glm::vec4(point - canvasHalf, 0.f, 1.f)) : glm::vec3(point, z);
  // A singular transform (scale 0) gives NaNs here, which no comparison accepts.
  return local.Contains(glm::vec2(worldToLocal * glm::vec4(world, 1.f)));
}

}  // namespace engine
