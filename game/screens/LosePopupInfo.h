// What the lose popup tells the player while it is up: why the level was lost ("Time's up!" or
// "Out of room!") and how much gold there is for a continue. When the balance is short of the
// price, the gold button is dimmed; a press on it still shows the tip.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class LosePopupInfo : public engine::ComponentOf<LosePopupInfo> {
 public:
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> balanceText;
  engine::Ref<engine::Image> payButton;
  glm::vec4 payColour{1.f};
  glm::vec4 shortColour{0.6f, 0.6f, 0.6f, 1.f};

  static constexpr const char* kTimeUp = "Time's up!";
  static constexpr const char* kOutOfRoom = "Out of room!";

 protected:
  void OnEnable() override { Refresh(); }
  void OnFrame() override { Refresh(); }

 private:
  void Refresh();
};
