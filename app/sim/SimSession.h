// One headless run of the game: the engine on the game's scene list, its data folder, and the
// operations that scripts and the autoplay bot drive it with. Every input goes through the
// engine's own input dispatch, as a player's would; frames are exactly 1/60 s of real time.
// Never reaches into the game to change state a player could not change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/sim/StateDump.h"
#include "app/sim/TempDataDir.h"

namespace engine {
class Engine;
class SceneObject;
}
class GameManager;

namespace sim {

struct SessionOptions {
  uint64_t seed = 1;
  // None: a fresh temporary folder, removed when the session ends.
  std::optional<std::filesystem::path> dataDir;
  // Stored as "SavedLevel" before boot.
  std::optional<int> fromLevel;
  // Also copy the game's log to standard error.
  bool echoLog = false;
};

class SimSession {
 public:
  static constexpr float kFrameSeconds = 1.f / 60.f;

  explicit SimSession(const SessionOptions& options);
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  engine::Engine& Engine() { return *engine_; }
  bool Booted() const { return booted_; }
  // The loaded scene's GameManager, or null.
  GameManager* Game() const;

  // Operations that can be refused return the reason; an empty string means done.
  std::string Boot();
  void RunFrames(int count);
  std::string Press(const std::string& operation);
  std::string Tap(int kind, int index);
  std::string Native(const std::string& result);

  Json State() { return dump_.Build(*engine_); }
  // The state, after which sounds and log lines start afresh.
  Json TakeState();

 private:
  // What a pointer at the centre of `element` lands on instead of it, or null when it reaches it.
  const engine::SceneObject* CoverOf(const engine::SceneObject& element) const;

  std::unique_ptr<TempDataDir> tempDir_;  // outlives the engine, whose log file is in it
  std::unique_ptr<engine::Engine> engine_;
  StateDump dump_;
  bool booted_ = false;
};

}  // namespace sim
