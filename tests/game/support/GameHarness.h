// Drives the real game headless through the player driver that trinket-sim and the desktop's
// scripts use: the game's scenes, the engine's fixed frames, taps and presses only where a player
// could give them (a press on a covered button fails the test), the state dump, and a look at what
// was heard and logged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/driver/PlayerDriver.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "game/core/GameManager.h"
#include "game/screens/MenuManager.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

class GameHarness {
 public:
  // Settings are written before boot, as the game would find them on disk.
  // With `dataDir` the settings live in a file there, as in a real run.
  explicit GameHarness(uint64_t seed = 12345, std::optional<std::filesystem::path> dataDir = std::nullopt,
                       engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop);
  ~GameHarness();

  engine::Engine& Engine() { return engine_.Engine(); }
  engine::Scene& Scene() { return engine_.Scene(); }
  engine::Settings& Settings() { return engine_.Engine().GetSettings(); }
  GameManager& Gm();
  MenuManager& Menu();

  void Boot();
  // Boots, presses play and lets the heap fall for `settleSeconds`.
  void StartLevel(int level, float settleSeconds = 1.5f);
  void Frames(int count) { driver_.RunFrames(count); }
  void Seconds(double seconds) { Frames(engine::FixedFramesFor(seconds)); }

  // Clicks the active button bound to `operation` and runs the frame that dispatches it. A
  // button that something drawn over it would keep from a player fails the test instead.
  void Press(const std::string& operation);
  // Whether a player could press `operation` now: Press would take it.
  bool Reachable(const std::string& operation) const { return driver_.Reaches(operation); }
  // A player's click at the centre of the button bound to `operation`, wherever it stands:
  // whatever is drawn on top there takes it. Runs that frame.
  void ClickWhere(const std::string& operation);
  // A pointer press and release at a screen point; runs that frame.
  void ClickAt(glm::vec2 screen);
  // Taps `object` through the input dispatch and runs that frame.
  void Tap(const engine::ObjectRef& object);
  // Taps the first object of `kind` in the play area (the order trinket-sim's tap counts).
  void TapKind(int kind);
  // The state as trinket-sim dumps it (sounds and log lines stay pending).
  driver::Json State() { return driver_.State(); }

  // Distinct kinds in play, in list order.
  std::vector<int> KindsInPlay();
  std::vector<int> BarKinds();
  // Clip numbers heard since the last call.
  std::vector<int> TakeSounds();
  bool Logged(const std::string& text) const;
  int CountLogged(const std::string& text) const;

 private:
  // Runs the frame that dispatches the input, or fails the test with the reason it was refused.
  void Dispatch(const std::string& refused, const std::string& what);

  EngineHarness engine_;
  driver::PlayerDriver driver_;
};

}  // namespace testsupport
