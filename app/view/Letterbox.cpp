/*
 * Fits the fixed-shape canvas as large as possible into the drawable, centred between bars, and
 * converts points between window, pixels and canvas. The constructor works out viewport_ once,
 * with y counted from the top, and the conversions build on it.
 */
#include "app/view/Letterbox.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace view {

Letterbox::Letterbox(glm::ivec2 drawablePixels, glm::ivec2 windowPoints)
    : drawable_(glm::max(drawablePixels, glm::ivec2(0))), window_(glm::max(windowPoints, glm::ivec2(0))) {
  if (drawable_.x == 0 || drawable_.y == 0) return;
  const double canvasAspect = kCanvasWidth / kCanvasHeight;
  const double aspect = double(drawable_.x) / double(drawable_.y);
  if (aspect > canvasAspect) {
    // Wider than 9:16: bars left and right.
    viewport_.height = drawable_.y;
    // A 1600 x 1600 drawable gives a 900 x 1600 viewport with x = 350. The minimum of 1 keeps an
    // extremely flat drawable from rounding to no width.
    viewport_.width = std::max(1, int(std::lround(drawable_.y * canvasAspect)));
  } else {
    viewport_.width = drawable_.x;
    viewport_.height = std::max(1, int(std::lround(drawable_.x / canvasAspect)));
  }
  // An odd remainder puts the extra pixel right or below: 5 spare pixels split into 2 and 3.
  viewport_.x = (drawable_.x - viewport_.width) / 2;
  viewport_.y = (drawable_.y - viewport_.height) / 2;
}

PixelRect Letterbox::GlViewport() const {
  PixelRect r = viewport_;
  // OpenGL counts y from the bottom, so this is the height of the lower bar.
  r.y = drawable_.y - viewport_.y - viewport_.height;
  return r;
}

float Letterbox::PixelsPerUnit() const {
  return viewport_.width > 0 ? float(viewport_.width) / kCanvasWidth : 0.0f;
}

glm::vec2 Letterbox::PixelsPerPoint() const {
  if (window_.x == 0 || window_.y == 0) return {1.0f, 1.0f};
  return glm::vec2(drawable_) / glm::vec2(window_);
}

glm::vec2 Letterbox::PixelToCanvas(glm::vec2 pixel) const {
  if (viewport_.width == 0 || viewport_.height == 0) return {0.0f, 0.0f};
  // Points in the bars are not clamped; they land outside the canvas, left of it with a negative
  // x.
  const glm::vec2 local = pixel - glm::vec2(viewport_.x, viewport_.y);
  return local * glm::vec2(kCanvasWidth / viewport_.width, kCanvasHeight / viewport_.height);
}

glm::vec2 Letterbox::CanvasToPixel(glm::vec2 canvasPoint) const {
  const glm::vec2 scale(viewport_.width / kCanvasWidth, viewport_.height / kCanvasHeight);
  return canvasPoint * scale + glm::vec2(viewport_.x, viewport_.y);
}

glm::vec2 Letterbox::WindowToCanvas(glm::vec2 windowPoint) const {
  return PixelToCanvas(windowPoint * PixelsPerPoint());
}

glm::vec2 Letterbox::CanvasToWindow(glm::vec2 canvasPoint) const {
  return CanvasToPixel(canvasPoint) / PixelsPerPoint();
}

bool Letterbox::ContainsWindowPoint(glm::vec2 windowPoint) const {
  const glm::vec2 c = WindowToCanvas(windowPoint);
  // The width test is needed because PixelToCanvas answers (0, 0) for an empty viewport, which
  // would count as inside. The right and bottom edges are outside.
  return viewport_.width > 0 && c.x >= 0.0f && c.y >= 0.0f && c.x < kCanvasWidth && c.y < kCanvasHeight;
}

}  // namespace view
