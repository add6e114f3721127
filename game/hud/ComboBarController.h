// The combo bar: refilled by each combo merge, drained over `speed` seconds of game time, with a
// label that counts the chain. When it runs empty the chain ends.
#pragma once

#include "game/core/ComboGauge.h"

// filledComboBar and comboText are the ComboGauge's, which a merge refills.
class ComboBarController : public engine::ComponentOf<ComboBarController, ComboGauge> {
 public:
  float speed = 1.f;

 protected:
  void OnStart() override;
  void OnFrame() override;
};
