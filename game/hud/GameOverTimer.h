// The lose popup's countdown of whole seconds, in game time. When it runs out it calls
// `leaveLevel` 2 s later, which the screens set to their way home; it never names the screens.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class GameOverTimer : public engine::ComponentOf<GameOverTimer> {
 public:
  float ringTime = 15.f;
  bool ringtimerIsRunning = false;
  engine::Ref<engine::Text> timeText;
  std::function<void()> leaveLevel;

  void DisplayTime(float timeToDisplay);
  // The countdown reached zero and the return to the main menu is on its way.
  bool RanOut() const { return ranOut_; }
  engine::Routine ReturnToMainMenuDelay();

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  bool ranOut_ = false;
};
