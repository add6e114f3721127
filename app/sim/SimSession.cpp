#include "app/sim/SimSession.h"

#include <cstdio>

#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "game/GameStatics.h"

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
  driver_ = std::make_unique<driver::PlayerDriver>(*engine_);
  if (options.fromLevel) engine_->GetSettings().SetInt("SavedLevel", *options.fromLevel);
}

SimSession::~SimSession() {
  driver_.reset();
  engine_.reset();
  game::ResetStatics();
}

std::string SimSession::Press(const std::string& operation) {
  std::string refused = driver_->Press(operation);
  if (refused.empty()) RunFrames(1);
  return refused;
}

std::string SimSession::Tap(int kind, int index) {
  std::string refused = driver_->Tap(kind, index);
  if (refused.empty()) RunFrames(1);
  return refused;
}

}  // namespace sim
