// One headless run of the game: the engine on the game's scene list, its data folder, and the
// player driver that scripts and the autoplay bot play it with. Frames are exactly the engine's
// fixed frame of real time. Never reaches into the game to change state a player could not change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/driver/PlayerDriver.h"
#include "app/driver/ScriptRunner.h"
#include "app/sim/TempDataDir.h"
#include "app/standin/StandInControl.h"

namespace engine {
class Engine;
class JavaBridge;
}
class GameManager;

namespace sim {

using driver::Json;

struct SessionOptions {
  uint64_t seed = 1;
  // None: a fresh temporary folder, removed when the session ends.
  std::optional<std::filesystem::path> dataDir;
  // Stored as "SavedLevel" before boot.
  std::optional<int> fromLevel;
  // Also copy the game's log to standard error.
  bool echoLog = false;
};

class SimSession : public driver::ScriptHost {
 public:
  // With `java` the engine runs as Android on that bridge, the native SDK's stand-in behind it.
  explicit SimSession(const SessionOptions& options, std::unique_ptr<engine::JavaBridge> java = nullptr);
  ~SimSession() override;
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  engine::Engine& Engine() { return *engine_; }
  driver::PlayerDriver& Driver() override { return *driver_; }
  bool Booted() const { return driver_->Booted(); }
  // The loaded scene's GameManager, or null.
  GameManager* Game() const { return driver_->Game(); }

  // Operations that can be refused return the reason; an empty string means done. Press and
  // tap run the frame that dispatches them.
  std::string Boot() { return driver_->Boot(); }
  void RunFrames(int count) { driver_->RunFrames(count); }
  std::string Press(const std::string& operation);
  std::string Tap(int kind, int index);

  bool Advance(int count) override { return RunFrames(count), true; }

  Json State() override { return WithNative(driver_->State()); }
  Json TakeState() override { return WithNative(driver_->TakeState()); }
  std::string Native(const driver::ScriptCommand& command) override;

 private:
  Json WithNative(Json state);

  std::unique_ptr<TempDataDir> tempDir_;  // outlives the engine, whose log file is in it
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<driver::PlayerDriver> driver_;
  std::optional<standin::StandInControl> standIn_;  // on Android only
};

}  // namespace sim
