// The help icon: starts jumping after 5 s of game time without a tap; every tap on an object, or
// on the icon, starts the idle count again through the event bus.
#pragma once

#include <any>

#include "engine/core/Animator.h"
#include "engine/core/Component.h"

class JumpingHelpIcon : public engine::ComponentOf<JumpingHelpIcon> {
 public:
  static engine::Ref<JumpingHelpIcon> instance;
  static constexpr float kIdleSeconds = 5.f;

  float countdownTimer = kIdleSeconds;

  void Onclick();
  void ResetCountdownTimer(const std::any& obj);
  static void ResetStatics() { instance = {}; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::Animator> anim;
};
