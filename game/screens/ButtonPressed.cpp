#include "game/screens/ButtonPressed.h"

#include "engine/core/Animator.h"
#include "engine/core/SceneObject.h"

void ButtonPressed::OnPointerDown() {
  held_ = true;
  Object().SetLocalScale(kHeldScale);
  if (auto* animator = Object().GetComponent<engine::Animator>()) animator->SetEnabled(false);
}

void ButtonPressed::OnPointerUp() { Release(); }

// The pointer-up goes only to active handlers: a button hidden while held would otherwise keep
// its pressed look for the next time it is shown.
void ButtonPressed::OnDisable() {
  if (held_) Release();
}

void ButtonPressed::Release() {
  held_ = false;
  Object().SetLocalScale(1.f);
  if (auto* animator = Object().GetComponent<engine::Animator>()) animator->SetEnabled(true);
}
