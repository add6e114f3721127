/*
 * Forwards to the ResetStatics of each class listed here; a class that gains static state must
 * join the list, or its values outlive the reset.
 */
#include "game/GameStatics.h"

#include "game/ads/AdmobManager.h"
#include "game/core/GameManager.h"
#include "game/effects/EventDispatcher.h"
#include "game/effects/JumpingHelpIcon.h"
#include "game/screens/MenuManager.h"
#include "game/audio/SoundManager.h"

namespace game {
void ResetStatics() {
  GameManager::ResetStatics();
  AdmobManager::ResetStatics();
  MenuManager::ResetStatics();
  SoundManager::ResetStatics();
  JumpingHelpIcon::ResetStatics();
  Observer::EventDispatcher::ResetStatics();
}
}  // namespace game
