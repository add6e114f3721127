/*
 * Counts ringTime down, then leaves the level through a delayed callback. The frame that finds the
 * time used up clears the run flag, so later frames do not start the return again.
 */
#include "game/hud/GameOverTimer.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"

void GameOverTimer::OnStart() { ringtimerIsRunning = true; }

void GameOverTimer::OnFrame() {
  if (!ringtimerIsRunning) return;
  if (ringTime > 0.f) {
    ringTime -= GetEngine().GetTime().Delta(engine::Clock::Scaled);
    DisplayTime(ringTime);
  } else {
    GetEngine().GetLog().Info("Time has run out!");
    ringtimerIsRunning = false;
    ranOut_ = true;
    StartRoutine(ReturnToMainMenuDelay());
  }
}

void GameOverTimer::DisplayTime(float timeToDisplay) {
  // The added second makes 14.2 show as 15 and a last step to -0.01 as 00.
  const int seconds = static_cast<int>(std::floor(std::fmod(timeToDisplay + 1.f, 60.f)));
  if (timeText) timeText->SetText(engine::Format("{0:00}", seconds));
}

engine::Routine GameOverTimer::ReturnToMainMenuDelay() {
  co_await engine::WaitSeconds(2.f);
  if (leaveLevel) leaveLevel();
}
