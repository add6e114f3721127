// The game's window: an SDL2 window with an OpenGL 3.3 core (or GLES 3.0) context loaded through
// libepoxy, portrait 540 x 960 by default, resizable, high-DPI aware, vsync when available.
// With no display server it opens on SDL's offscreen driver (EGL, Mesa's software GL).
// It owns the context and the letterbox geometry; it never polls events or draws: the front end's
// loop polls SDL events, and the renderer draws.
#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/view/Letterbox.h"

struct SDL_Window;

namespace engine {
class Log;
}

namespace desktop {

struct WindowConfig {
  std::string title = "Trinket";
  int width = 540;   // points
  int height = 960;  // points
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;
  int msaaSamples = 0;  // 0 = none; falls back to none when the driver refuses
  // A GLES 3.0 context instead of GL 3.3 core (phones; also lets tests check the ES shaders).
  bool gles = false;
  // Picks SDL's offscreen driver when no display server is reachable (tests, CI, headless runs).
  bool headlessFallback = true;
};

class Window {
 public:
  // Returns null, after one log line, when no window or context can be made.
  static std::unique_ptr<Window> Create(const WindowConfig& config, engine::Log& log);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Native() const { return window_; }
  bool IsGles() const { return gles_; }
  bool VsyncOn() const { return vsync_; }
  int MsaaSamples() const { return msaaSamples_; }
  const std::string& VideoDriver() const { return driver_; }

  void MakeCurrent();
  void Present();

  glm::ivec2 DrawableSize() const;  // pixels
  glm::ivec2 WindowSize() const;    // points
  view::Letterbox GetLetterbox() const { return view::Letterbox(DrawableSize(), WindowSize()); }
  glm::vec2 WindowToCanvas(glm::vec2 windowPoint) const { return GetLetterbox().WindowToCanvas(windowPoint); }
  glm::vec2 CanvasToWindow(glm::vec2 canvasPoint) const { return GetLetterbox().CanvasToWindow(canvasPoint); }

  // Desktop-sized borderless fullscreen; false (logged) when the driver refuses.
  bool SetFullscreen(bool on);
  bool ToggleFullscreen() { return SetFullscreen(!IsFullscreen()); }
  bool IsFullscreen() const;

 private:
  explicit Window(engine::Log& log) : log_(log) {}

  engine::Log& log_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool vsync_ = false;
  int msaaSamples_ = 0;
  std::string driver_;
};

}  // namespace desktop
