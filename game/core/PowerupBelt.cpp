/*
 * Keeps the powerup counts in memory, writes each use to the settings at once, and runs the timers
 * of the freeze and the shuffle. The enum value is the index into the counts and the labels, so
 * the orders must agree.
 */
#include "game/core/PowerupBelt.h"

#include <algorithm>

#include "engine/settings/Settings.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

namespace {
const char* KeyOf(Powerup p) {
  switch (p) {
    case Powerup::Pencil: return "PencilAmount";
    case Powerup::Eraser: return "EraserAmount";
    case Powerup::Clock: return "ClockAmount";
    case Powerup::Shuffle: return "ShuffleAmount";
  }
  return "";
}
constexpr Powerup kAll[] = {Powerup::Pencil, Powerup::Eraser, Powerup::Clock, Powerup::Shuffle};
}  // namespace

void PowerupBelt::Load(const engine::Settings& settings) {
  for (Powerup p : kAll) {
    int& count = amounts_[static_cast<size_t>(p)];
    // A key never stored leaves the count as it is, which is 5 on a new belt.
    count = settings.GetInt(KeyOf(p), count);
  }
}

void PowerupBelt::Spend(Powerup p, engine::Settings& settings) {
  int& count = amounts_[static_cast<size_t>(p)];
  // At 0 this gives max(0, -1) = 0, and the 0 is still written.
  count = std::max(0, count - 1);
  settings.SetInt(KeyOf(p), count);
}

void PowerupBelt::ShowAmounts(GameManager& gm) const {
  const engine::Ref<engine::Text> labels[] = {gm.pencilAmountText, gm.eraserAmountText, gm.clockAmountText,
                                              gm.shuffleAmountText};
  for (Powerup p : kAll)
    if (const auto& label = labels[static_cast<size_t>(p)]) label->SetText(engine::Format("{0:0}", Amount(p)));
}

void PowerupBelt::StartFreeze(GameManager& gm) {
  gm.clockPowerup = true;
  // Sets the time rather than adding to it: a second clock used with 4 s left gives 10 s, not 14.
  gm.clockPowerupTimeRemaining = kFreezeSeconds;
  if (gm.frostAnim) gm.frostAnim->SetBool("frost", true);
}

void PowerupBelt::CountDownFreeze(GameManager& gm, float seconds) {
  gm.clockPowerupTimeRemaining -= seconds;
  if (gm.clockPowerupTimeRemaining <= 0.f) {
    if (gm.frostAnim) gm.frostAnim->SetBool("frost", false);
    gm.clockPowerup = false;
  }
}

void PowerupBelt::EndCoolDown() {
  shuffleReady = true;
  shuffleTimer = kShuffleCoolDown;
}
