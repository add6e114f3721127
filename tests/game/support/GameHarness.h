// Drives the real game headless: the game's scenes, frames of exactly 1/60 s, taps and button
// presses through the engine's input path, and a look at what was heard and logged.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "game/core/GameManager.h"
#include "game/screens/MenuManager.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

class GameHarness {
 public:
  // Settings are written before boot, as the game would find them on disk.
  explicit GameHarness(uint64_t seed = 12345, engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop);
  ~GameHarness();

  engine::Engine& Engine() { return engine_.Engine(); }
  engine::Scene& Scene() { return engine_.Scene(); }
  engine::Settings& Settings() { return engine_.Engine().GetSettings(); }
  GameManager& Gm();
  MenuManager& Menu();

  void Boot() { engine_.Boot(0); }
  // Boots, presses play and lets the heap fall for `settleSeconds`.
  void StartLevel(int level, float settleSeconds = 1.5f);
  void Frames(int count) { engine_.Frames(count); }
  void Seconds(double seconds) { engine_.Seconds(seconds); }

  // Clicks the active button bound to `operation` and runs the frame that dispatches it.
  void Press(const std::string& operation);
  // Taps `object` through the input dispatch and runs that frame.
  void Tap(const engine::ObjectRef& object);
  // Taps the first object of `kind` still in play.
  void TapKind(int kind);

  // Distinct kinds in play, in list order.
  std::vector<int> KindsInPlay();
  std::vector<int> BarKinds();
  // Clip numbers heard since the last call.
  std::vector<int> TakeSounds();
  bool Logged(const std::string& text) const;
  int CountLogged(const std::string& text) const;

 private:
  EngineHarness engine_;
};

}  // namespace testsupport
