/*
 * Opens an SDL window with a GL context on it and hands it out only when that context proves new
 * enough. Create brings up SDL video, tries window and context as a pair, first with the wanted
 * multisampling and then without, makes the context current, and only then sets vsync and checks
 * the version. The destructor undoes those steps in reverse and also cleans up after a failed
 * Create, so a half-built Window must stay valid to destroy. Sizes, swaps and fullscreen then go
 * to SDL through the stored window.
 */
#include "app/desktop/window/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace desktop {
namespace {

// Looks only at the environment and makes no connection, so true means a server is named, not that
// it answers. A variable set to an empty string counts as unset.
bool DisplayServerReachable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

bool InitVideo(bool headlessFallback, engine::Log& log) {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  // A driver named by the user wins: neither the early hint nor the retry below replaces it, and
  // its failure is reported as it is.
  const bool userChose = requested && *requested;
  if (headlessFallback && !userChose && !DisplayServerReachable()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  if (headlessFallback && !userChose) {
    // The error text has to be read before the second attempt, which can replace it. This retry
    // serves the case where DISPLAY is set but its server does not answer.
    log.Info(std::string("window: no display (") + SDL_GetError() + "), trying the offscreen driver");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  log.Error(std::string("window: SDL video init failed: ") + SDL_GetError());
  return false;
}

void RequestContext(bool gles, int msaa) {
  // SDL picks the window's pixel format from these attributes when the window is made, so they
  // must be set before SDL_CreateWindow. The reset keeps a second attempt from inheriting values
  // of the first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  if (!gles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // outlines mask the object with the stencil
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa > 0 ? msaa : 0);
}

// The GL driver keeps allocations past its own unloading; a leak check at exit then sees frames
// of no module and cannot tell them from ours. Every library loaded by now stays loaded until the
// process ends, so those reports name the driver and the sanitizer suppressions can match them.
void KeepLoadedLibrariesUntilExit() {
  static bool done = false;
  if (done) return;
  done = true;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program is listed with an empty name and needs no pinning.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          // RTLD_NOLOAD keeps this from loading anything new; it only finds the library already in
          // memory, and RTLD_NODELETE then marks it as never to be unloaded.
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        // Zero continues the walk; any other value would end it at the first library.
        return 0;
      },
      nullptr);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config, engine::Log& log) {
  if (!InitVideo(config.headlessFallback, log)) return nullptr;
  // From here on video is up, so each early return destroys self and thereby balances InitVideo.
  // When InitVideo fails there is no Window yet, and nothing to quit.
  std::unique_ptr<Window> self(new Window(log));
  self->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  self->gles_ = config.gles;

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const int width = config.width > 0 ? config.width : 540;
  const int height = config.height > 0 ? config.height : 960;

  int msaa = config.msaaSamples;
  // Runs at most twice. With msaa 4 refused, the window is destroyed, msaa becomes 0, and the
  // second pass leaves the loop whether or not it worked.
  for (;;) {
    RequestContext(config.gles, msaa);
    self->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, flags);
    if (self->window_) self->context_ = SDL_GL_CreateContext(self->window_);
    if (self->context_ || msaa == 0) break;
    // The window goes too, even if only the context failed, because its pixel format was chosen
    // for the multisampling that was refused.
    if (self->window_) SDL_DestroyWindow(self->window_);
    self->window_ = nullptr;
    log.Info("window: " + std::to_string(msaa) + "x multisampling refused, going without");
    msaa = 0;
  }
  if (!self->window_ || !self->context_) {
    log.Error(std::string("window: no ") + (config.gles ? "GLES 3.0" : "OpenGL 3.3 core") +
              " context on driver '" + self->driver_ + "': " + SDL_GetError());
    return nullptr;  // the destructor releases the window and the video subsystem
  }
  self->msaaSamples_ = msaa;
  // Must come after the context exists, when the GL driver has been loaded, and before the version
  // check, whose early return tears the context down.
  KeepLoadedLibrariesUntilExit();
  // The swap interval, the libepoxy queries and glGetString below act on the current context.
  SDL_GL_MakeCurrent(self->window_, self->context_);
  // Adaptive vsync first, then plain; offscreen drivers have neither.
  if (config.vsync) self->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else SDL_GL_SetSwapInterval(0);

  // libepoxy gives major times ten plus minor: desktop 3.2 is 32 and fails the test below, ES 3.0
  // is 30 and passes. A context of the other kind than asked for is refused at any version.
  const int version = epoxy_gl_version();
  const bool esContext = !epoxy_is_desktop_gl();
  if (esContext != config.gles || version < 30 || (!esContext && version < 33)) {
    log.Error("window: got GL " + std::to_string(version) + (esContext ? " ES" : "") + ", which is too old");
    return nullptr;
  }
  log.Info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", driver " + self->driver_ +
           (self->vsync_ ? ", vsync" : ", no vsync"));
  return self;
}

Window::~Window() {
  // The context goes before the window it was made for, and both before the video subsystem.
  // Either may be null after a failed Create.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void Window::Present() { SDL_GL_SwapWindow(window_); }

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  // On a high-DPI display this exceeds WindowSize: at scale 2 a window 540 points wide is 1080
  // pixels wide.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

bool Window::SetFullscreen(bool on) {
  // The offscreen driver has no screen to fill, and its drawing surface keeps the size it was
  // made with, so a "fullscreen" window there would be drawn only in part.
  if (driver_ == "offscreen") {
    // Switching off also returns false here, but without a log line, since the window already is
    // as asked.
    if (on) log_.Info("window: no fullscreen on the offscreen driver; staying at the window size");
    return false;
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_.Error(std::string("window: fullscreen switch failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

}  // namespace desktop
