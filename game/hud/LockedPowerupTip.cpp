#include "game/hud/LockedPowerupTip.h"

#include "engine/core/SceneObject.h"

void LockedPowerupTip::Show() {
  if (!tip) return;
  tip->SetText(Caption(unlockLevelIndex));
  tip->Object().SetActive(true);
  const int press = ++shown_;
  // Real time: the tip is the interface's answer, not part of the level's clock.
  Invoke([this, press] {
    if (press == shown_ && tip) tip->Object().SetActive(false);
  }, kShownSeconds, engine::Clock::Real);
}
