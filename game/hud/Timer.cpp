/*
 * Runs the level countdown from the stored time to GameManager::GameOver. OnCreate picks the
 * starting time and OnStart lets it run. OnFrame then counts down or, during a clock freeze or
 * after the countdown has stopped, passes the frame's time to CountDownFreeze.
 */
#include "game/hud/Timer.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/settings/PlayMode.h"

void Timer::OnCreate() {
  engine::Settings& settings = GetEngine().GetSettings();
  const float stored = settings.GetFloat("TimeSetting", kDefaultLevelTime);
  timeRemaining = stored;
  // A relaxed level has no countdown, so it has no time of the player's to shorten either.
  relaxed_ = game::PlayMode::Relaxed(settings);
  if (relaxed_) return;
  const int level = GameManager::levelNo;
  // 0 % 5 is 0 too, so the first level has to be excluded separately.
  if (level != 0 && level % 5 == 0) {
    // Tested before the cut, so the time swings between 120 and 105 instead of settling.
    timeRemaining = stored < 120.f ? 120.f : stored - 15.f;
    // Stored as the base of the next cut: 300 becomes 285, then 270.
    settings.SetFloat("TimeSetting", timeRemaining);
  }
}

void Timer::OnStart() { timerIsRunning = true; }

void Timer::OnFrame() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  if (relaxed_) {
    if (timeText) timeText->SetText(kNoLimitText);
    return;
  }
  const float step = GetEngine().GetTime().Delta(engine::Clock::Scaled);
  if (timerIsRunning && !gm->clockPowerup) {
    if (timeRemaining > 0.f) {
      if (GameManager::levelNo == 0) {
        if (timeText) timeText->SetText("00:00");
        // Leaves before the subtraction, so the first level uses up no time.
        return;
      }
      timeRemaining -= step;
      DisplayTime(timeRemaining);
    } else {
      GetEngine().GetLog().Info("Time has run out!");
      timeRemaining = 0.f;
      // Cleared so that later frames do not call GameOver again.
      timerIsRunning = false;
      gm->GameOver();
    }
  } else {
    gm->CountDownFreeze(step);
  }
}

void Timer::DisplayTime(float timeToDisplay) {
  // With the added second, 65.5 shows as 01:06.
  const float u = timeToDisplay + 1.f;
  const int minutes = static_cast<int>(std::floor(u / 60.f));
  const int seconds = static_cast<int>(std::floor(std::fmod(u, 60.f)));
  if (timeText) timeText->SetText(engine::Format("{0:00}:{1:00}", minutes, seconds));
}
