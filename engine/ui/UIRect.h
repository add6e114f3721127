// The layout of one UI element: its size, pivot and anchors within its parent's rect.
// Never stores a position of its own: the object's transform is where the element is, so tweens
// and parenting move UI elements like any other object.
//
// - The pivot (fractions of the element's own rect, default the centre) stands at the transform
//   position. Children's local positions are therefore relative to their parent's pivot point.
// - Size in canvas units: size + (anchorMax - anchorMin) * parent size, where the parent's size is
//   the canvas's 1080 x 1920 for a direct child of a canvas. Anchors equal (the default, the
//   centre) give a fixed size; anchors apart stretch with the parent.
// - The anchor reference point is the point of the parent's rect at the anchors (for stretched
//   anchors, the point between them at the pivot's fractions). The anchored position is the
//   pivot's offset from it. With the default anchors under a centre-pivot parent, an element at
//   local position 0 stands on its anchor point.
// - The rect follows the object's scale and rotation (ButtonPressed scales a button by 1.15).
#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class UIRect : public ComponentOf<UIRect> {
 public:
  UIRect() = default;
  explicit UIRect(glm::vec2 size) : size(size) {}

  glm::vec2 size{100.f, 100.f};
  glm::vec2 pivot{0.5f, 0.5f};

  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  // Keeps the element's offset from its anchor reference point: the same anchors again leave it
  // where it is (wherever a tween took it); anchors moved by d move it by d * parent size.
  void SetAnchors(glm::vec2 min, glm::vec2 max);

  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 offset);

  // Size in the element's own (unscaled) units.
  glm::vec2 LocalSize() const;
  // Axis-aligned bounds in canvas units.
  Rect CanvasRect() const;
  // Bottom-left, bottom-right, top-right, top-left, in canvas units (rotation included).
  std::array<glm::vec2, 4> CanvasCorners() const;
  bool ContainsCanvasPoint(glm::vec2 point) const;

  // ContainsCanvasPoint with the element's transforms worked out once, for testing many points
  // while nothing moves; it answers exactly as ContainsCanvasPoint would at the time it was made.
  struct HitArea {
    bool onCanvas = false;
    glm::mat4 canvasToWorld{1.f};
    glm::vec2 canvasHalf{0.f};
    float z = 0.f;  // the plane of an element on no canvas
    glm::mat4 worldToLocal{1.f};
    Rect local;
    bool Contains(glm::vec2 point) const;
  };
  HitArea Hit() const;

 private:
  // The anchor reference point for these anchors, in the parent's local frame.
  glm::vec2 AnchorReference(glm::vec2 min, glm::vec2 max) const;

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
};

}  // namespace engine
