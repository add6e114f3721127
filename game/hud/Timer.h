// Timer: the level countdown, shown as minutes and seconds. Ends the level at zero (never on the
// first level) and carries out the end of a clock freeze. The time per level is stored and
// shrinks by 15 s on every load of a level whose index is a non-zero multiple of 5. In relaxed mode
// it shows that there is no limit, never runs and never shortens the stored time.
#pragma once

#include "game/core/Countdown.h"

// timeRemaining, timerIsRunning and timeText are the Countdown's, which the level reads.
class Timer : public engine::ComponentOf<Timer, Countdown> {
 public:
  void DisplayTime(float timeToDisplay);

  static constexpr float kDefaultLevelTime = 300.f;
  // What the top bar shows in relaxed mode, where the countdown neither runs nor ends the level.
  static constexpr const char* kNoLimitText = "\u221E";

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  bool relaxed_ = false;
};
