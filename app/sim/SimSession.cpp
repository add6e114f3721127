#include "app/sim/SimSession.h"

#include <cstdio>

#include "app/sim/PlayArea.h"
#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIRect.h"
#include "game/GameStatics.h"
#include "game/core/GameManager.h"

namespace sim {

SimSession::SimSession(const SessionOptions& options) {
  // The game's statics outlive engines; a session starts the way a fresh process would.
  game::ResetStatics();
  engine::EngineOptions engineOptions;
  engineOptions.seed = options.seed;
  engineOptions.captureLog = true;
  engineOptions.logToStderr = options.echoLog;
  if (options.dataDir) {
    engineOptions.dataDir = *options.dataDir;
  } else {
    tempDir_ = std::make_unique<TempDataDir>();
    if (tempDir_->Path().empty()) std::fprintf(stderr, "trinket-sim: no temporary folder; settings stay in memory\n");
    else engineOptions.dataDir = tempDir_->Path();
  }
  engine_ = std::make_unique<engine::Engine>(content::GameScenes(), engineOptions);
  if (options.fromLevel) engine_->GetSettings().SetInt("SavedLevel", *options.fromLevel);
}

SimSession::~SimSession() {
  engine_.reset();
  game::ResetStatics();
}

GameManager* SimSession::Game() const {
  return booted_ ? engine_->CurrentScene().FindComponent<GameManager>() : nullptr;
}

std::string SimSession::Boot() {
  if (booted_) return "the game is already booted";
  engine_->Boot(0);
  booted_ = true;
  dump_.CollectSounds(*engine_);
  return {};
}

void SimSession::RunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    engine_->Frame(kFrameSeconds);
    dump_.CollectSounds(*engine_);
  }
}

std::string SimSession::Press(const std::string& operation) {
  if (!booted_) return "press before boot: there is no scene yet";
  engine::Scene& scene = engine_->CurrentScene();
  const auto buttons = engine::Button::FindBound(scene, operation);
  if (buttons.empty()) return "no active button is bound to '" + operation + "' in scene '" + scene.Name() + "'";
  // A player reaches a button only where nothing drawn over it takes the pointer.
  std::string cover;
  for (const engine::Ref<engine::Button>& button : buttons) {
    const engine::SceneObject* over = CoverOf(button->Object());
    if (!over) {
      engine_->GetInput().PushClickOn(button);
      RunFrames(1);
      return {};
    }
    if (cover.empty()) cover = over->Name();
  }
  return "the button bound to '" + operation + "' is covered by '" + cover + "'";
}

const engine::SceneObject* SimSession::CoverOf(const engine::SceneObject& element) const {
  const auto* rect = element.GetComponent<engine::UIRect>();
  if (!rect) return nullptr;
  const engine::Graphic* top = engine::UIRaycaster::Topmost(engine_->CurrentScene(), rect->CanvasRect().Center());
  if (!top) return nullptr;
  for (const engine::SceneObject* o = &top->Object(); o; o = o->Parent())
    if (o == &element) return nullptr;
  return &top->Object();
}

std::string SimSession::Tap(int kind, int index) {
  if (!booted_) return "tap before boot: there is no scene yet";
  GameManager* gm = Game();
  if (!gm) return "tap: scene '" + engine_->CurrentScene().Name() + "' has no play area";
  int seen = 0;
  for (engine::SceneObject* o : PlayArea::Objects(engine_->CurrentScene(), *gm)) {
    if (PlayArea::KindOf(*o) != kind) continue;
    if (seen++ == index) {
      engine_->GetInput().PushTapOn(o->Handle());
      RunFrames(1);
      return {};
    }
  }
  if (seen == 0) return "tap: no object of kind " + std::to_string(kind) + " in the play area";
  return "tap: the play area holds " + std::to_string(seen) + " object(s) of kind " + std::to_string(kind) +
         ", so there is no index " + std::to_string(index);
}

std::string SimSession::Native(const std::string& result) {
  // The one place to wire the native bridge's result delivery in once it exists.
  return "native " + result + ": the native SDK bridge does not exist yet in this build";
}

Json SimSession::TakeState() {
  Json state = dump_.Build(*engine_);
  dump_.Drain(*engine_);
  return state;
}

}  // namespace sim
