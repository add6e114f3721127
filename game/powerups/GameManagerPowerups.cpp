// The four powerups, bound to their buttons: the pencil collects objects into the bar, the
// eraser throws the bar back into the heap, the clock freezes the countdown, the shuffle blows
// the heap about. Counts, keys and the freeze's expiry are the belt's (core/PowerupBelt).
#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameManager.h"
#include "game/settings/PlayMode.h"
#include "game/core/ItemId.h"

using engine::ObjectRef;
using engine::SceneObject;

void GameManager::PencilPowerup() {
  if (belt_.Amount(Powerup::Pencil) <= 0 || gameOver || barClearPending_) return;
  TileBar bar(tileBar);
  auto lowerCount = [&] { belt_.Spend(Powerup::Pencil, GetEngine().GetSettings()); };
  // The list is walked by index: collecting appends to the bar, never to this list. Collected
  // objects stay listed until their merge takes them out.
  auto collectKind = [&](int kind, bool justOne) {
    for (size_t i = 0; i < itemsInCurrentLevel.size(); ++i) {
      if (bar.HoldsFullTriple()) continue;
      SceneObject* o = itemsInCurrentLevel[i].Get();
      if (!o || KindOf(itemsInCurrentLevel[i]) != kind) continue;
      bar.Put(*o);
      if (justOne) return true;
    }
    return false;
  };

  if (tileBar.empty()) {
    if (itemsInCurrentLevel.empty()) return;
    const int pick = GetEngine().GetRandom().Range(0, static_cast<int>(itemsInCurrentLevel.size()));
    collectKind(KindOf(itemsInCurrentLevel[static_cast<size_t>(pick)]), false);
    lowerCount();
    return;
  }
  const std::vector<int> pairs = bar.Pairs();
  if (tileBar.size() <= 6 && !pairs.empty()) {
    if (collectKind(pairs.front(), true)) lowerCount();
  } else if (tileBar.size() <= 5) {
    collectKind(KindOf(tileBar.front()), false);  // the rest of the first slot's kind, free
  }
}

void GameManager::EraserPowerup() {
  // While a triple waits for its merge, its objects would come back and still be counted.
  if (belt_.Amount(Powerup::Eraser) <= 0 || tileBar.empty() || gameOver || IsMerging() || barClearPending_) return;
  engine::Random& random = GetEngine().GetRandom();
  for (const ObjectRef& held : tileBar) {
    SceneObject* o = held.Get();
    if (!o) continue;
    SceneObject& copy = GetScene().Copy(*o, o->Position(), o->Rotation());
    copy.SetLocalScale(copy.CompareTag("Letters") ? 0.5f : 0.7f);
    if (auto* body = copy.GetComponent<engine::RigidBody>()) body->SetKinematic(false);
    const int r = random.Range(0, 7);
    if (eraserSpawnLocation && static_cast<size_t>(r) < eraserSpawnLocation->ChildCount())
      GetEngine().Tweens().MoveTo(copy.Handle(), eraserSpawnLocation->Child(static_cast<size_t>(r)).Position(), 0.4f,
                                  engine::Clock::Scaled);
    StartRoutine(DelayCollider(copy.Handle()));
    o->SetActive(false);
    StartRoutine(DelayClearTilebar());
  }
  barClearPending_ = true;
  belt_.Spend(Powerup::Eraser, GetEngine().GetSettings());
}

engine::Routine GameManager::DelayClearTilebar() {
  co_await engine::WaitRealSeconds(0.1f);
  tileBar.clear();
  barClearPending_ = false;
}

void GameManager::ClockPowerup() {
  // Once the level is won (the victory screen is a second away) a use would be a charge lost.
  if (belt_.Amount(Powerup::Clock) <= 0 || gameOver || LevelComplete() || clockPowerupTimeRemaining > 0.f) return;
  // Relaxed play has no countdown: a freeze would stop nothing and cost a charge.
  if (game::PlayMode::Relaxed(GetEngine().GetSettings())) return;
  belt_.StartFreeze(*this);
  belt_.Spend(Powerup::Clock, GetEngine().GetSettings());
}

void GameManager::ShufflePowerup() {
  if (!belt_.ShuffleReady() || belt_.Amount(Powerup::Shuffle) <= 0 || gameOver || LevelComplete()) return;
  engine::Random& random = GetEngine().GetRandom();
  for (const ObjectRef& held : itemsInCurrentLevel) {
    const int x = random.Range(-3, 3);
    const int y = random.Range(6, 8);
    const int z = random.Range(-2, 3);
    if (SceneObject* o = held.Get())
      if (auto* body = o->GetComponent<engine::RigidBody>()) body->AddImpulse(glm::vec3(x, y, z));
  }
  if (windEffect) windEffect->SetActive(true);
  StartRoutine(WindEffectDuration());
  belt_.BeginCoolDown();
  belt_.Spend(Powerup::Shuffle, GetEngine().GetSettings());
  StartRoutine(DelayShuffle());
}

engine::Routine GameManager::WindEffectDuration() {
  co_await engine::WaitSeconds(1.3f);
  if (windEffect) windEffect->SetActive(false);
}

engine::Routine GameManager::DelayShuffle() {
  co_await engine::WaitSeconds(belt_.CoolDown());
  belt_.EndCoolDown();
}
