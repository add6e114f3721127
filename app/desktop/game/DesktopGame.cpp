#include "app/desktop/game/DesktopGame.h"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>

#include "app/desktop/audio/SdlAudioBackend.h"
#include "app/view/SceneDrawer.h"
#include "app/view/render/PngWriter.h"
#include "app/view/render/Renderer.h"
#include "app/desktop/window/FrameFence.h"
#include "app/desktop/window/Window.h"
#include "app/driver/PlayArea.h"
#include "app/driver/PlayerDriver.h"
#include "app/driver/ScriptRecorder.h"
#include "app/driver/ScriptRunner.h"
#include "content/scenes/GameScenes.h"
#include "content/sounds/GameSounds.h"
#include "engine/runtime/Engine.h"
#include "engine/settings/DataFolderLock.h"
#include "engine/view/Camera.h"
#include "game/core/GameManager.h"

namespace desktop {
namespace {

constexpr glm::vec2 kNowhere{-1.f, -1.f};  // a canvas point off every side

// The engine's screen is the canvas: 1080 x 1920 points, top-left origin.
engine::ScreenSize CanvasScreen() { return engine::ScreenSize{1080, 1920}; }

class Loop : public driver::ScriptHost {
 public:
  Loop(const DesktopOptions& options, uint64_t seed, engine::Engine& engine, Window& window, view::Renderer& renderer)
      : options_(options), seed_(seed), engine_(engine), window_(window), renderer_(renderer), drawer_(renderer), driver_(engine) {}

  int Run();

  // The script's host: frames run through the whole loop, input through SDL's queue.
  driver::PlayerDriver& Driver() override { return driver_; }
  bool Advance(int count) override;
  bool AdvanceBy(float seconds, int count) override;
  std::string BootGame() override;
  std::string PushPress(const std::string& operation) override;
  std::string PushTap(int kind, int index) override;
  std::string PushPointer(driver::ScriptCommand::Kind kind, glm::vec2 screen) override;
  std::string Click(glm::vec2 screen) override;
  std::string Key(const std::string& name) override;
  std::string ResizeWindow(int width, int height) override;
  driver::Json State() override { return WithWindow(driver_.State()); }
  driver::Json TakeState() override { return WithWindow(driver_.TakeState()); }

 private:
  // One pass of the loop: events, a frame, the picture. False once the run is over.
  bool Step();
  void HandleEvent(const SDL_Event& event);
  void Pointer(glm::vec2 windowPoint, int kind);
  // A pointer event at a canvas point, into the engine and the recording.
  void CanvasPointer(glm::vec2 canvas, int kind);
  void Escape();
  void AppState(engine::AppState state);
  // The dump plus what only a window has: its size and where bar slot 0 stands in it.
  driver::Json WithWindow(driver::Json state);
  bool WriteState();  // false when the file asked for could not be written

  const DesktopOptions& options_;
  const uint64_t seed_;
  engine::Engine& engine_;
  Window& window_;
  view::Renderer& renderer_;
  view::SceneDrawer drawer_;
  driver::PlayerDriver driver_;
  view::DrawList list_;
  FrameFence fence_;
  StartTrace trace_ = options_.trace;
  bool running_ = true;
  bool fixedFrames_ = false;
  std::optional<float> frameSeconds_;  // a script's step: the length of the frames it runs
  driver::ScriptRecorder recorder_;
  bool screenshotFailed_ = false;
  long frame_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  std::optional<SDL_FingerID> finger_;  // the touch that is the pointer now
};

void Loop::Pointer(glm::vec2 windowPoint, int kind) { CanvasPointer(window_.WindowToCanvas(windowPoint), kind); }

void Loop::CanvasPointer(glm::vec2 canvas, int kind) {
  using Kind = driver::ScriptCommand::Kind;
  recorder_.Pointer(kind == 0 ? Kind::Down : kind == 1 ? Kind::Up : Kind::Move, canvas);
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
        AppState(engine::AppState::Background);
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_RESTORED)
        AppState(engine::AppState::Foreground);
      // A cursor that left the window points at nothing: no object stays highlighted.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) CanvasPointer(kNowhere, 2);
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_F11) window_.ToggleFullscreen();
      else if (event.key.keysym.sym == SDLK_ESCAPE) Escape();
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

void Loop::Escape() {
  recorder_.Key("Escape");
  driver_.Key("Escape");
}

void Loop::AppState(engine::AppState state) {
  recorder_.App(state == engine::AppState::Background);
  engine_.AppStates().Notify(state);
}

std::string Loop::BootGame() {
  if (driver_.Booted()) return driver_.Boot();
  recorder_.Start(seed_, window_.WindowSize(), engine_.GetSettings());
  return driver_.Boot();
}

std::string Loop::PushPress(const std::string& operation) {
  if (!recorder_.Started()) return driver_.Press(operation);
  // Recorded as the click a player would make there, so the replay presses it the same way.
  glm::vec2 point;
  if (std::string refused = driver_.PressPoint(operation, point); !refused.empty()) return refused;
  CanvasPointer(point, 0);
  CanvasPointer(point, 1);
  return {};
}

std::string Loop::PushTap(int kind, int index) {
  if (recorder_.Started()) return "tap while recording: it reaches objects no click can, so it cannot be replayed; use click";
  return driver_.Tap(kind, index);
}

std::string Loop::PushPointer(driver::ScriptCommand::Kind kind, glm::vec2 screen) {
  if (!driver_.Booted()) return "a pointer before boot: there is no scene yet";
  using Kind = driver::ScriptCommand::Kind;
  CanvasPointer(screen, kind == Kind::Down ? 0 : kind == Kind::Up ? 1 : 2);
  return {};
}

bool Loop::AdvanceBy(float seconds, int count) {
  frameSeconds_ = seconds;
  const bool going = Advance(count);
  frameSeconds_.reset();
  return going;
}

std::string Loop::Click(glm::vec2 screen) {
  if (!driver_.Booted()) return "click before boot: there is no scene yet";
  // The engine's screen is the canvas, so the script's point is a canvas point.
  const glm::vec2 point = window_.CanvasToWindow(screen);
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = static_cast<int>(point.x);
  down.button.y = static_cast<int>(point.y);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  SDL_PushEvent(&down);
  SDL_PushEvent(&up);
  return {};
}

std::string Loop::Key(const std::string& name) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
  if (key.key.keysym.sym == SDLK_UNKNOWN) return "key: '" + name + "' is not a key name";
  SDL_PushEvent(&key);
  return {};
}

std::string Loop::ResizeWindow(int width, int height) {
  if (window_.IsFullscreen()) return "window: the window is fullscreen";
  SDL_SetWindowSize(window_.Native(), width, height);
  return {};
}

bool Loop::Advance(int count) {
  for (int i = 0; i < count; ++i)
    if (!Step()) return false;
  return true;
}

bool Loop::Step() {
  if (!running_) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  if (!running_) return false;

  const auto now = std::chrono::steady_clock::now();
  const float seconds = frameSeconds_ ? *frameSeconds_
                        : fixedFrames_ ? engine::kFixedFrameSeconds
                                       : std::chrono::duration<float>(now - last_).count();
  if (driver_.Booted()) recorder_.Frame(seconds);
  driver_.RunFrame(seconds);
  last_ = now;
  if (frame_ == 0) trace_.Stage(engine_.GetLog(), "first game frame");

  drawer_.Build(engine_, list_);
  if (frame_ == 0) trace_.Stage(engine_.GetLog(), "first draw list (sprites, glyphs, meshes uploaded)");
  fence_.Await();  // the game's work above overlaps the driver's drawing of the last frame
  renderer_.Render(list_, window_.GetLetterbox());
  if (frame_ == 0) trace_.Stage(engine_.GetLog(), "first render submitted");
  ++frame_;
  if (options_.frames > 0 && frame_ >= options_.frames) {
    if (options_.screenshot) {
      const view::Image pixels = renderer_.ReadPixels(window_.DrawableSize());
      if (view::PngWriter::Write(*options_.screenshot, pixels, engine_.GetLog()))
        engine_.GetLog().Info("screenshot: wrote " + options_.screenshot->string());
      else
        screenshotFailed_ = true;
    }
    running_ = false;
  }
  window_.Present();
  fence_.Mark();
  if (frame_ == 1 && trace_.On()) {
    fence_.Await();  // the driver draws behind the loop: the stage ends when the picture is done
    trace_.Stage(engine_.GetLog(), "first frame drawn and presented");
  }
  return running_;
}

driver::Json Loop::WithWindow(driver::Json state) {
  driver::Json window;
  const glm::ivec2 size = window_.WindowSize();
  window["size"] = {size.x, size.y};
  window["barSlot0"] = nullptr;
  window["heap"] = driver::Json::array();
  GameManager* gm = driver_.Game();
  const engine::Camera* camera = gm ? engine::Camera::Main(engine_.CurrentScene()) : nullptr;
  if (camera) {
    // Screen points of the game view, the space a script's click takes.
    auto screenPoint = [&](const engine::SceneObject& o) {
      const glm::vec3 vp = camera->WorldToViewport(o.Position());
      return driver::Json{driver::JsonMatch::Float(vp.x * view::kCanvasWidth), driver::JsonMatch::Float((1.f - vp.y) * view::kCanvasHeight)};
    };
    if (gm->targetBar && gm->targetBar->ChildCount() > 0) window["barSlot0"] = screenPoint(gm->targetBar->Child(0));
    for (const engine::SceneObject* o : driver::PlayArea::Tappable(engine_.CurrentScene(), *gm))
      window["heap"].push_back(screenPoint(*o));
  }
  state["window"] = std::move(window);
  return state;
}

bool Loop::WriteState() {
  if (!options_.stateFile) return true;
  std::ofstream out(*options_.stateFile);
  out << driver::JsonMatch::Line(State()) << "\n";
  if (out.flush()) return true;
  engine_.GetLog().Error("state: cannot write " + options_.stateFile->string());
  return false;
}

int Loop::Run() {
  if (options_.recordFile) {
    if (const std::string refused = recorder_.Open(*options_.recordFile); !refused.empty()) {
      engine_.GetLog().Error(refused);
      return 1;
    }
  }
  // Fixed frames make a scripted or counted run the same every time.
  fixedFrames_ = options_.frames > 0 || options_.script.has_value();
  int code = 0;
  if (options_.script) {
    // A scripted run is not a player's first play; a person's run with no script is.
    driver_.MarkHowToSeen();
    driver::ScriptRunner runner(*this, std::cout, std::cerr, options_.scriptName);
    const driver::ScriptRunner::ExitCode result = runner.Run(*options_.script);
    if (result == driver::ScriptRunner::kExpectFailed || result == driver::ScriptRunner::kScriptError) {
      code = result;
      running_ = false;
    }
    fixedFrames_ = options_.frames > 0;
  }
  // A script that never boots leaves it to the game, as a run without one.
  if (running_ && !driver_.Booted()) {
    BootGame();
    trace_.Stage(engine_.GetLog(), "boot (main menu built)");
  }
  while (Step()) {
  }
  recorder_.Close();
  if (screenshotFailed_) code = 1;
  return WriteState() ? code : 1;
}

}  // namespace

int RunDesktopGame(const DesktopOptions& options) {
  // The sounds are pure data built once: synthesise them beside the window and the renderer.
  // The first scene that asks for them waits for this if it is not done. Synthesis works in
  // scratch buffers several times the clips' size; under main's raised trim threshold glibc
  // would keep those 18 MB freed but resident in this thread's arena for the whole run.
  std::future<void> sounds = std::async(std::launch::async, [] {
    content::GameSounds::Shared();
    malloc_trim(0);
  });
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
  // The state dump reports the log lines since the previous dump.
  engineOptions.captureLog = options.script.has_value() || options.stateFile.has_value();
  engine::Engine engine(content::GameScenes(), engineOptions);
  StartTrace trace = options.trace;
  trace.Stage(engine.GetLog(), "engine");
  MemoryReport memory = options.memory;
  memory.Step("engine");
  if (memory.On()) {  // so that the driver's share below is the driver's alone
    sounds.wait();
    memory.Step("sounds synthesised");
  }

  WindowConfig config;
  config.width = options.width;
  config.height = options.height;
  std::unique_ptr<Window> window = Window::Create(config, engine.GetLog());
  if (!window) return 1;
  if (options.fullscreen) window->SetFullscreen(true);
  trace.Stage(engine.GetLog(), "window and GL context");
  memory.Step("window and GL context (the driver)");
  std::unique_ptr<view::Renderer> renderer = view::Renderer::Create(engine.GetLog());
  if (!renderer) return 1;
  trace.Stage(engine.GetLog(), "renderer (programs compiled)");
  memory.Step("renderer (the driver compiling its programs)");
  // SDL video is up: the sound device opens beside the rest of the start-up.
  auto audio = std::make_unique<SdlAudioBackend>(engine.GetLog(), engine.Queue());
  SdlAudioBackend& sound = *audio;
  engine.SetAudioBackend(std::move(audio));
  trace.Stage(engine.GetLog(), "audio device opening on its own thread");
  sounds.wait();
  trace.Stage(engine.GetLog(), "sounds synthesised");
  memory.Step("audio device");

  DesktopOptions traced = options;
  traced.trace = trace;
  Loop loop(traced, engineOptions.seed, engine, *window, *renderer);
  const int code = loop.Run();
  memory.Print(*renderer, *window, engine.Physics().World().BodyCount());
  sound.FinishOpening();  // before SDL and the engine's queue go
  return code;
}

}  // namespace desktop
