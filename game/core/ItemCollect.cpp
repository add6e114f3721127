#include "game/core/ItemCollect.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/view/Outline.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"
#include "game/effects/EventDispatcher.h"
#include "game/screens/MenuManager.h"
#include "game/screens/SoundManager.h"

void ItemCollect::OnTap() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || gm->gameOver || MenuManager::gameIsPause || gm->ClearingBar()) return;
  engine::SceneObject& self = Object();
  if (auto* outline = self.GetComponent<engine::Outline>()) outline->SetEnabled(false);
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundClip::Tap);
  gm->tileBar.push_back(self.Handle());
  auto& inPlay = gm->itemsInCurrentLevel;
  if (auto it = std::find(inPlay.begin(), inPlay.end(), self.Handle()); it != inPlay.end()) inPlay.erase(it);
  if (auto* item = self.GetComponent<ItemId>()) item->isInTileBar = true;
  GameManager::PoseForBar(self);
  Observer::EventDispatcherExtension::PostEvent(*this, EventID::OnJumpingIcon);
}
