#include "app/sim/SimSession.h"

#include <cstdio>

#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "game/GameStatics.h"

namespace sim {

SimSession::SimSession(const SessionOptions& options, std::unique_ptr<engine::JavaBridge> java) {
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
    // Without a folder dataDir keeps its default, and the run goes on.
    if (tempDir_->Path().empty()) std::fprintf(stderr, "trinket-sim: no temporary folder; settings stay in memory\n");
    else engineOptions.dataDir = tempDir_->Path();
  }
  // Has to be set before the engine is built from these options.
  if (java) engineOptions.platform.runtime = engine::RuntimePlatform::Android;
  engine_ = std::make_unique<engine::Engine>(content::GameScenes(), engineOptions);
  if (java) {
    engine_->SetJavaBridge(std::move(java));
    standIn_.emplace(engine_->Java());
    standIn_->Reset();
  }
  driver_ = std::make_unique<driver::PlayerDriver>(*engine_);
  driver_->MarkHowToSeen();
  if (options.fromLevel) engine_->GetSettings().SetInt("SavedLevel", *options.fromLevel);
}

SimSession::~SimSession() {
  standIn_.reset();
  driver_.reset();
  engine_.reset();
  game::ResetStatics();
}

std::string SimSession::Press(const std::string& operation) {
  std::string refused = driver_->Press(operation);
  // A refused press runs no frame, so game time stands still.
  if (refused.empty()) RunFrames(1);
  return refused;
}

std::string SimSession::Tap(int kind, int index) {
  std::string refused = driver_->Tap(kind, index);
  if (refused.empty()) RunFrames(1);
  return refused;
}

std::string SimSession::Native(const driver::ScriptCommand& c) {
  if (!standIn_) return ScriptHost::Native(c);
  // Any value that is not a JSON string, null for instance, is passed on as no text.
  const auto text = [&]() -> std::optional<std::string> {
    if (c.value.is_string()) return c.value.get<std::string>();
    return std::nullopt;
  };
  try {
    if (c.name == "channel") {
      standIn_->SetChannel(c.number);
    } else if (c.name == "email") {
      standIn_->SetServiceEmail(text());
    } else if (c.name == "screen") {
      standIn_->SetScreenSize(text());
    } else if (c.name == "remote") {
      standIn_->SetRemoteData(c.key, text());
    } else if (c.name == "throw") {
      standIn_->ThrowNext(c.key);
    } else {
      // Asked first because Report throws when there is no callback.
      if (!standIn_->HasCallback())
        return "native " + c.name + ": no ad callback to report to yet (nothing has asked the native SDK for an ad)";
      if (c.name == "report") standIn_->Report(c.number);
      else standIn_->ReportFromThread({c.number});
    }
  } catch (const std::exception& e) {
    return "native " + c.name + ": " + e.what();
  }
  return {};
}

Json SimSession::WithNative(Json state) {
  Json calls = Json::array();
  if (standIn_) {
    try {
      for (std::string& call : standIn_->Calls()) calls.push_back(std::move(call));
    } catch (const std::exception& e) {
      calls.push_back(std::string("(the stand-in did not answer: ") + e.what() + ")");
    }
  }
  state["native"] = {{"platform", standIn_ ? "android" : "desktop"}, {"calls", std::move(calls)}};
  return state;
}

}  // namespace sim
