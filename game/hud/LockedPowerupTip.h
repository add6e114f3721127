// A locked powerup button that answers a press: it says at which level the powerup opens, counted
// as players count ("Unlocks at level 6" for a gate at index 5), for a moment, and spends nothing.
// The tip's object is shown for that moment and hidden again.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class LockedPowerupTip : public engine::ComponentOf<LockedPowerupTip> {
 public:
  static constexpr float kShownSeconds = 1.6f;

  engine::Ref<engine::Text> tip;
  int unlockLevelIndex = 0;

  static std::string Caption(int unlockLevelIndex) { return "Unlocks at level " + std::to_string(unlockLevelIndex + 1); }
  void Show();

 private:
  int shown_ = 0;  // a later press keeps the tip up for its own full time
};
