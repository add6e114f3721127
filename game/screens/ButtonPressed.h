// Pressed-button feedback: while a finger holds the button it is drawn 15 % larger and its
// animator (if any) is off; on release it is back at scale 1 and animated again. A button hidden
// or switched off while held lets go at once, so it never stays enlarged.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

class ButtonPressed : public engine::ComponentOf<ButtonPressed>, public engine::PointerHandler {
 public:
  static constexpr float kHeldScale = 1.15f;

  void OnPointerDown() override;
  void OnPointerUp() override;
  bool Held() const { return held_; }

 protected:
  void OnDisable() override;

 private:
  void Release();
  bool held_ = false;
};
