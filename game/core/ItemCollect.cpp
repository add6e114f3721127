/*
 * Checks that the level is accepting taps, then puts the object in the bar, takes it off the
 * in-play list and announces the move.
 */
#include "game/core/ItemCollect.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/view/Outline.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/TileBar.h"
#include "game/effects/EventDispatcher.h"

void ItemCollect::OnTap() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || gm->gameOver || gm->PlayHalted() || gm->ClearingBar()) return;
  engine::SceneObject& self = Object();
  if (auto* outline = self.GetComponent<engine::Outline>()) outline->SetEnabled(false);
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundClip::Tap);
  TileBar(gm->tileBar).Put(self);
  auto& inPlay = gm->itemsInCurrentLevel;
  // An object may be absent from the list, and erasing end() is undefined, so the search result is
  // tested first.
  if (auto it = std::find(inPlay.begin(), inPlay.end(), self.Handle()); it != inPlay.end()) inPlay.erase(it);
  Observer::EventDispatcherExtension::PostEvent(*this, EventID::OnJumpingIcon);
}
