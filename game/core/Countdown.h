// Countdown: the level countdown's state as the level sees it. The level copies its starting
// time, stops it when the bar fills and puts the time back after a loss; the countdown's own
// per-frame rule lives in the component that derives from this one (hud's Timer).
// Core names only this base, never the component above it.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class Countdown : public engine::Component {
 public:
  float timeRemaining = 0.f;
  bool timerIsRunning = false;
  engine::Ref<engine::Text> timeText;
};
