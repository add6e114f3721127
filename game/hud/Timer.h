// Timer: the level countdown, shown as minutes and seconds. Ends the level at zero (never on the
// first level) and carries out the end of a clock freeze. The time per level is stored and
// shrinks by 15 s on every load of a level whose index is a non-zero multiple of 5.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class Timer : public engine::ComponentOf<Timer> {
 public:
  float timeRemaining = 0.f;
  bool timerIsRunning = false;
  engine::Ref<engine::Text> timeText;

  void DisplayTime(float timeToDisplay);

  static constexpr float kDefaultLevelTime = 300.f;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
};
