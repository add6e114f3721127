// The four powerups: pencil, eraser, clock and shuffle.
#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"

using engine::ObjectRef;
using engine::SceneObject;

namespace {
int CountOf(const std::vector<ObjectRef>& bar, int kind) {
  return static_cast<int>(std::count_if(bar.begin(), bar.end(), [&](const ObjectRef& o) { return KindOf(o) == kind; }));
}
}  // namespace

bool GameManager::BarHoldsFullTriple() const {
  for (const ObjectRef& o : tileBar)
    if (CountOf(tileBar, KindOf(o)) == 3) return true;
  return false;
}

void GameManager::CollectIntoBar(SceneObject& object) {
  tileBar.push_back(object.Handle());
  if (ItemId* item = object.GetComponent<ItemId>()) item->isInTileBar = true;
  PoseForBar(object);
}

void GameManager::PencilPowerup() {
  if (pencilAmount <= 0 || gameOver || barClearPending_) return;
  engine::Settings& settings = GetEngine().GetSettings();
  auto lowerCount = [&] {
    pencilAmount = std::max(0, pencilAmount - 1);
    settings.SetInt("PencilAmount", pencilAmount);
  };
  // The list is walked by index: collecting appends to the bar, never to this list.
  auto collectKind = [&](int kind, bool justOne) {
    for (size_t i = 0; i < itemsInCurrentLevel.size(); ++i) {
      if (BarHoldsFullTriple()) continue;
      SceneObject* o = itemsInCurrentLevel[i].Get();
      if (!o || KindOf(itemsInCurrentLevel[i]) != kind) continue;
      CollectIntoBar(*o);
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

  std::vector<int> pairs;
  for (const ObjectRef& o : tileBar) {
    const int kind = KindOf(o);
    if (CountOf(tileBar, kind) == 2 && std::find(pairs.begin(), pairs.end(), kind) == pairs.end()) pairs.push_back(kind);
  }
  if (tileBar.size() <= 6 && !pairs.empty()) {
    if (collectKind(pairs.front(), true)) lowerCount();
  } else if (tileBar.size() <= 5) {
    collectKind(KindOf(tileBar.front()), false);
  }
}

void GameManager::EraserPowerup() {
  // While a triple waits for its merge, its objects would come back and still be counted.
  if (eraserAmount <= 0 || tileBar.empty() || gameOver || isMerging || barClearPending_) return;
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
  eraserAmount = std::max(0, eraserAmount - 1);
  GetEngine().GetSettings().SetInt("EraserAmount", eraserAmount);
}

engine::Routine GameManager::DelayClearTilebar() {
  co_await engine::WaitRealSeconds(0.1f);
  tileBar.clear();
  barClearPending_ = false;
}

void GameManager::ClockPowerup() {
  // Once the level is won (the victory screen is a second away) a use would be a charge lost.
  if (clockAmount <= 0 || gameOver || LevelComplete() || clockPowerupTimeRemaining > 0.f) return;
  clockPowerup = true;
  clockPowerupTimeRemaining = 10.f;
  clockAmount = std::max(0, clockAmount - 1);
  if (frostAnim) frostAnim->SetBool("frost", true);
  GetEngine().GetSettings().SetInt("ClockAmount", clockAmount);
}

void GameManager::ShufflePowerup() {
  if (!shuffleReady || shuffleAmount <= 0 || gameOver || LevelComplete()) return;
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
  shuffleReady = false;
  shuffleAmount = std::max(0, shuffleAmount - 1);
  GetEngine().GetSettings().SetInt("ShuffleAmount", shuffleAmount);
  StartRoutine(DelayShuffle());
}

engine::Routine GameManager::WindEffectDuration() {
  co_await engine::WaitSeconds(1.3f);
  if (windEffect) windEffect->SetActive(false);
}

engine::Routine GameManager::DelayShuffle() {
  co_await engine::WaitSeconds(shuffleTimer);
  shuffleReady = true;
  shuffleTimer = 3.f;
}
