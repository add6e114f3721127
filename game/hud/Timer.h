// Timer: the level countdown, shown as minutes and seconds. Ends the level at zero (never on the
// first level) and carries out the end of a clock freeze. The time per level is stored and
// shrinks by 15 s on every load of a level whose index is a non-zero multiple of 5.
#pragma once

#include "game/core/Countdown.h"

// timeRemaining, timerIsRunning and timeText are the Countdown's, which the level reads.
class Timer : public engine::ComponentOf<Timer, Countdown> {
 public:
  void DisplayTime(float timeToDisplay);

  static constexpr float kDefaultLevelTime = 300.f;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
};
