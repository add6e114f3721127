#include "app/desktop/game/DesktopGame.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/desktop/audio/SdlAudioBackend.h"
#include "app/view/SceneDrawer.h"
#include "app/view/render/PngWriter.h"
#include "app/view/render/Renderer.h"
#include "app/desktop/window/Window.h"
#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "engine/settings/DataFolderLock.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "engine/view/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"
#include "game/screens/MenuManager.h"

namespace desktop {
namespace {

constexpr float kFixedFrame = 1.f / 60.f;
constexpr glm::vec2 kNowhere{-1.f, -1.f};  // a canvas point off every side

// The engine's screen is the canvas: 1080 x 1920 points, top-left origin.
engine::ScreenSize CanvasScreen() { return engine::ScreenSize{1080, 1920}; }

class Loop {
 public:
  Loop(const DesktopOptions& options, engine::Engine& engine, Window& window, view::Renderer& renderer)
      : options_(options), engine_(engine), window_(window), renderer_(renderer), drawer_(renderer) {}

  int Run();

 private:
  void HandleEvent(const SDL_Event& event);
  void Pointer(glm::vec2 windowPoint, int kind);
  void Inject(long frame);
  bool CanvasPointOf(const ScriptedEvent& e, glm::vec2& canvas);
  bool ButtonCentre(const std::string& operation, glm::vec2& canvas);
  void PushClick(glm::vec2 windowPoint);
  bool WriteState();  // false when the file asked for could not be written

  const DesktopOptions& options_;
  engine::Engine& engine_;
  Window& window_;
  view::Renderer& renderer_;
  view::SceneDrawer drawer_;
  view::DrawList list_;
  bool running_ = true;
  std::vector<SDL_Event> releaseNextFrame_;
  std::optional<SDL_FingerID> finger_;  // the touch that is the pointer now
};

void Loop::Pointer(glm::vec2 windowPoint, int kind) {
  const glm::vec2 canvas = window_.WindowToCanvas(windowPoint);
  engine::Input& input = engine_.GetInput();
  if (kind == 0) input.PushPointerDown(canvas);
  else if (kind == 1) input.PushPointerUp(canvas);
  else input.PushPointerMove(canvas);
}

void Loop::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED)
        engine_.AppStates().Notify(engine::AppState::Background);
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_RESTORED)
        engine_.AppStates().Notify(engine::AppState::Foreground);
      // A cursor that left the window points at nothing: no object stays highlighted.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) engine_.GetInput().PushPointerMove(kNowhere);
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_F11) {
        window_.ToggleFullscreen();
      } else if (event.key.keysym.sym == SDLK_ESCAPE && engine_.HasScene()) {
        // Esc clicks the on-screen pause button where it stands, so a popup that covers it
        // takes the click, as it would take the mouse's.
        glm::vec2 canvas;
        if (ButtonCentre("PauseGame", canvas)) PushClick(window_.CanvasToWindow(canvas));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
        Pointer({float(event.button.x), float(event.button.y)}, 0);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
        Pointer({float(event.button.x), float(event.button.y)}, 1);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) Pointer({float(event.motion.x), float(event.motion.y)}, 2);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // One finger is the pointer, from its touch until it lifts; others are ignored. Touches
      // from a trackpad (not on the screen) are no taps, and mouse-made touches are already clicks.
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID || SDL_GetTouchDeviceType(f.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
      if (event.type == SDL_FINGERDOWN) {
        if (finger_) break;
        finger_ = f.fingerId;
      } else if (!finger_ || *finger_ != f.fingerId) {
        break;
      }
      if (event.type == SDL_FINGERUP) finger_.reset();
      const glm::vec2 size = window_.WindowSize();
      const glm::vec2 point(f.x * size.x, f.y * size.y);
      Pointer(point, event.type == SDL_FINGERDOWN ? 0 : event.type == SDL_FINGERUP ? 1 : 2);
      break;
    }
    default: break;
  }
}

bool Loop::ButtonCentre(const std::string& operation, glm::vec2& canvas) {
  if (!engine_.HasScene()) return false;
  const auto buttons = engine::Button::FindBound(engine_.CurrentScene(), operation);
  if (buttons.empty()) return false;
  const auto* rect = buttons.front()->Object().GetComponent<engine::UIRect>();
  if (!rect) return false;
  const glm::vec2 c = rect->CanvasRect().Center();
  canvas = glm::vec2(c.x, view::kCanvasHeight - c.y);
  return true;
}

bool Loop::CanvasPointOf(const ScriptedEvent& e, glm::vec2& canvas) {
  if (!engine_.HasScene()) return false;
  engine::Scene& scene = engine_.CurrentScene();
  if (e.kind == ScriptedEvent::Kind::ClickButton) return ButtonCentre(e.name, canvas);
  GameManager* gm = GameManager::instance.Get();
  const engine::Camera* camera = engine::Camera::Main(scene);
  if (!gm || !camera || e.index < 0 || static_cast<size_t>(e.index) >= gm->itemsInCurrentLevel.size()) return false;
  const glm::vec3 vp = camera->WorldToViewport(gm->itemsInCurrentLevel[static_cast<size_t>(e.index)]->Position());
  canvas = glm::vec2(vp.x * view::kCanvasWidth, (1.f - vp.y) * view::kCanvasHeight);
  return true;
}

void Loop::PushClick(glm::vec2 windowPoint) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = static_cast<int>(windowPoint.x);
  down.button.y = static_cast<int>(windowPoint.y);
  SDL_PushEvent(&down);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  releaseNextFrame_.push_back(up);
}

void Loop::Inject(long frame) {
  for (SDL_Event& e : releaseNextFrame_) SDL_PushEvent(&e);
  releaseNextFrame_.clear();
  for (const ScriptedEvent& e : options_.events) {
    if (e.frame != frame) continue;
    if (e.kind == ScriptedEvent::Kind::Key) {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.keysym.sym = SDL_GetKeyFromName(e.name.c_str());
      SDL_PushEvent(&key);
      continue;
    }
    glm::vec2 point(e.x, e.y);
    if (e.kind != ScriptedEvent::Kind::ClickPoint) {
      glm::vec2 canvas;
      if (!CanvasPointOf(e, canvas)) {
        const std::string what = e.kind == ScriptedEvent::Kind::TapObject
                                     ? "no object in play at index " + std::to_string(e.index)
                                     : "no active button bound to '" + e.name + "'";
        engine_.GetLog().Error("events: frame " + std::to_string(frame) + ": nothing to click: " + what);
        continue;
      }
      point = window_.CanvasToWindow(canvas);
    }
    PushClick(point);
  }
}

bool Loop::WriteState() {
  if (!options_.stateFile) return true;
  nlohmann::ordered_json state;
  state["scene"] = engine_.HasScene() ? engine_.CurrentScene().Name() : "";
  state["gameIsPause"] = MenuManager::gameIsPause;
  if (GameManager* gm = GameManager::instance.Get()) {
    nlohmann::json bar = nlohmann::json::array();
    for (const auto& o : gm->tileBar) bar.push_back(KindOf(o));
    state["tileBar"] = bar;
    state["inPlay"] = gm->itemsInCurrentLevel.size();
    state["gameOver"] = gm->gameOver;
    // Where bar slot 0 stands in the window, so a test can look at it in a screenshot.
    if (gm->targetBar && gm->targetBar->ChildCount() > 0)
      if (const engine::Camera* camera = engine::Camera::Main(engine_.CurrentScene())) {
        const glm::vec3 vp = camera->WorldToViewport(gm->targetBar->Child(0).Position());
        const glm::vec2 window = window_.CanvasToWindow(glm::vec2(vp.x * view::kCanvasWidth, (1.f - vp.y) * view::kCanvasHeight));
        state["barSlot0"] = {window.x, window.y};
      }
  }
  std::ofstream out(*options_.stateFile);
  out << state.dump() << "\n";
  if (out.flush()) return true;
  engine_.GetLog().Error("state: cannot write " + options_.stateFile->string());
  return false;
}

int Loop::Run() {
  const bool scripted = options_.screenshot.has_value() || options_.frames > 0;
  auto last = std::chrono::steady_clock::now();
  for (long frame = 0; running_; ++frame) {
    Inject(frame);
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    if (!running_) break;

    float seconds = kFixedFrame;
    const auto now = std::chrono::steady_clock::now();
    if (!scripted) seconds = std::chrono::duration<float>(now - last).count();
    last = now;
    engine_.Frame(seconds);

    drawer_.Build(engine_, list_);
    renderer_.Render(list_, window_.GetLetterbox());
    if (scripted && frame + 1 >= options_.frames) {
      if (options_.screenshot) {
        const view::Image pixels = renderer_.ReadPixels(window_.DrawableSize());
        if (!view::PngWriter::Write(*options_.screenshot, pixels, engine_.GetLog())) return 1;
        engine_.GetLog().Info("screenshot: wrote " + options_.screenshot->string());
      }
      running_ = false;
    }
    window_.Present();
  }
  return WriteState() ? 0 : 1;
}

}  // namespace

int RunDesktopGame(const DesktopOptions& options) {
  engine::EngineOptions engineOptions;
  engineOptions.seed = options.seed ? options.seed
                                    : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engineOptions.dataDir = options.dataDir ? *options.dataDir : engine::DefaultDataDir();
  // One owner per data folder, taken before any window opens; the kernel drops it if we die.
  std::string lockError;
  const std::unique_ptr<engine::DataFolderLock> folderLock = engine::DataFolderLock::Acquire(*engineOptions.dataDir, lockError);
  if (!folderLock) {
    std::fprintf(stderr, "trinket: %s; not starting\n", lockError.c_str());
    return 1;
  }
  engineOptions.platform.screen = CanvasScreen();
  engineOptions.maxFrameSeconds = 0.1f;
  engine::Engine engine(content::GameScenes(), engineOptions);

  WindowConfig config;
  config.width = options.width;
  config.height = options.height;
  std::unique_ptr<Window> window = Window::Create(config, engine.GetLog());
  if (!window) return 1;
  if (options.fullscreen) window->SetFullscreen(true);
  std::unique_ptr<view::Renderer> renderer = view::Renderer::Create(engine.GetLog());
  if (!renderer) return 1;
  engine.SetAudioBackend(std::make_unique<SdlAudioBackend>(engine.GetLog()));

  engine.Boot(0);
  Loop loop(options, engine, *window, *renderer);
  return loop.Run();
}

}  // namespace desktop
