/*
 * Empties the ring over the ringTime of the GameOverTimer on the same object, then hides it.
 * Without that timer, speed keeps its own value.
 */
#include "game/hud/TimerRingController.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "game/hud/GameOverTimer.h"

void TimerRingController::OnStart() {
  if (filledRingTimer) filledRingTimer->SetFillAmount(1.f);
  overTimer = Object().GetRef<GameOverTimer>();
  if (overTimer) speed = overTimer->ringTime;
}

void TimerRingController::OnFrame() {
  if (!filledRingTimer) return;
  if (filledRingTimer->FillAmount() != 0.f) {
    // At speed 15, a frame of 0.03 s takes off 0.002.
    const float drain = speed > 0.f ? GetEngine().GetTime().Delta(engine::Clock::Scaled) / speed : 1.f;
    filledRingTimer->SetFillAmount(filledRingTimer->FillAmount() - drain);
  }
  if (filledRingTimer->FillAmount() == 0.f) filledRingTimer->Object().SetActive(false);
}
