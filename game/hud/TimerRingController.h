// The lose popup's ring: drains over the countdown's first starting time and hides when empty.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
}
class GameOverTimer;

class TimerRingController : public engine::ComponentOf<TimerRingController> {
 public:
  engine::Ref<engine::Image> filledRingTimer;
  engine::Ref<GameOverTimer> overTimer;
  float speed = 15.f;

 protected:
  void OnStart() override;
  void OnFrame() override;
};
