// Fits the 1080 x 1920 canvas into a window of any shape, centred with bars on the long side,
// and maps points between the window, its pixels and the canvas. Pure arithmetic: never touches
// SDL or GL, so input code and tests can use it without a window.
//
// Canvas coordinates: origin at the top-left corner, x right, y down, 1080 x 1920 units.
// Window coordinates: SDL's event coordinates (points; on a high-DPI screen a point can be
// several pixels), origin top-left, y down. Pixel rects here are top-left based as well;
// GlViewport() gives the bottom-left based rect that glViewport wants.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace view {

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Letterbox {
 public:
  Letterbox() = default;
  // `drawablePixels` is the GL drawable size; `windowPoints` the window size in points.
  Letterbox(glm::ivec2 drawablePixels, glm::ivec2 windowPoints);

  glm::ivec2 DrawableSize() const { return drawable_; }
  glm::ivec2 WindowSize() const { return window_; }
  // The canvas area in drawable pixels, top-left based.
  PixelRect Viewport() const { return viewport_; }
  // The same area, bottom-left based for glViewport.
  PixelRect GlViewport() const;
  // Drawable pixels per canvas unit.
  float PixelsPerUnit() const;

  glm::vec2 WindowToCanvas(glm::vec2 windowPoint) const;
  glm::vec2 CanvasToWindow(glm::vec2 canvasPoint) const;
  glm::vec2 PixelToCanvas(glm::vec2 pixel) const;
  glm::vec2 CanvasToPixel(glm::vec2 canvasPoint) const;
  // Whether a window point falls on the canvas rather than on a bar.
  bool ContainsWindowPoint(glm::vec2 windowPoint) const;

 private:
  glm::vec2 PixelsPerPoint() const;

  glm::ivec2 drawable_{0, 0};
  glm::ivec2 window_{0, 0};
  PixelRect viewport_;
};

}  // namespace view
