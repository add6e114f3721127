/*
 * Switches the icon's jumping animation on and off from an idle countdown. OnFrame counts down and
 * sets the animator's "jumping" flag; a click only posts OnJumpingIcon, which comes back through
 * the dispatcher to ResetCountdownTimer. The listener is registered on enable and removed on
 * disable.
 */
#include "game/effects/JumpingHelpIcon.h"

#include "engine/runtime/Engine.h"
#include "game/effects/EventDispatcher.h"

using Observer::EventCallback;
using Observer::EventDispatcher;
using Observer::EventDispatcherExtension;

engine::Ref<JumpingHelpIcon> JumpingHelpIcon::instance;

namespace {
// Built anew for registering and for removing: SameAs compares only the target and the method
// name, so the two match.
EventCallback ResetCallback(JumpingHelpIcon* icon) {
  return EventCallback{icon, "ResetCountdownTimer", [icon](const std::any& obj) { icon->ResetCountdownTimer(obj); }};
}
}  // namespace

void JumpingHelpIcon::OnCreate() { instance = engine::RefOf(*this); }

void JumpingHelpIcon::OnStart() { anim = Object().GetRef<engine::Animator>(); }

void JumpingHelpIcon::OnEnable() {
  EventDispatcherExtension::RegisterListener(*this, EventID::OnJumpingIcon, ResetCallback(this));
}

void JumpingHelpIcon::OnDisable() {
  // Tested first because Instance would make a dispatcher only to remove from it.
  if (EventDispatcher::HasInstance())
    EventDispatcher::Instance(GetScene()).RemoveListener(EventID::OnJumpingIcon, ResetCallback(this));
}

void JumpingHelpIcon::OnFrame() {
  countdownTimer -= GetEngine().GetTime().Delta(engine::Clock::Scaled);
  if (countdownTimer <= 0.f && anim) anim->SetBool("jumping", true);
}

void JumpingHelpIcon::Onclick() { EventDispatcherExtension::PostEvent(*this, EventID::OnJumpingIcon); }

void JumpingHelpIcon::ResetCountdownTimer(const std::any&) {
  countdownTimer = kIdleSeconds;
  if (anim) anim->SetBool("jumping", false);
}
