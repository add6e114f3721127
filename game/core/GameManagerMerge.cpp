// The tile bar, the triple search and the three timed steps of a merge.
#include <algorithm>

#include "engine/runtime/Engine.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"

using engine::ObjectRef;
using engine::SceneObject;

namespace {
bool IsLetter(const SceneObject& o) { return o.CompareTag("Letters"); }

// Distinct kinds in order of first appearance.
std::vector<int> KindsInOrder(const std::vector<ObjectRef>& bar) {
  std::vector<int> kinds;
  for (const ObjectRef& o : bar) {
    const int k = KindOf(o);
    if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
  }
  return kinds;
}
}  // namespace

void GameManager::MoveItemToItemList() {
  const std::vector<int> kinds = KindsInOrder(tileBar);
  auto rank = [&](const ObjectRef& o) { return std::find(kinds.begin(), kinds.end(), KindOf(o)) - kinds.begin(); };
  std::stable_sort(tileBar.begin(), tileBar.end(),
                   [&](const ObjectRef& a, const ObjectRef& b) { return rank(a) < rank(b); });

  for (size_t i = 0; i < tileBar.size(); ++i) {
    SceneObject* o = tileBar[i].Get();
    if (!o) continue;
    o->SetLocalScale(IsLetter(*o) ? 0.2f : 0.4f);
    const ItemId* item = o->GetComponent<ItemId>();
    // Objects past the last slot wait where they are until a merge makes room.
    if (item && item->isInTileBar && targetBar && i < targetBar->ChildCount())
      GetEngine().Tweens().MoveTo(tileBar[i], targetBar->Child(i).Position(), 0.2f, engine::Clock::Scaled);
  }
}

void GameManager::Match3PointsAndMove() {
  group.clear();
  for (int kind : KindsInOrder(tileBar)) {
    const auto count = std::count_if(tileBar.begin(), tileBar.end(), [&](const ObjectRef& o) { return KindOf(o) == kind; });
    if (count == 3) group.push_back(kind);
  }
  if (group.empty()) return;
  collectedList.clear();
  for (const ObjectRef& o : tileBar)
    if (KindOf(o) == group.front()) collectedList.push_back(o);
  isMerging = true;
  StartRoutine(MergeItem(0));
}

// Every routine below acts on the collectedList of the moment it resumes: the first of a step
// does the work and the later ones, started on the frames that followed, find the list empty.
engine::Routine GameManager::MergeItem(int i) {
  co_await engine::WaitSeconds(0.3f);
  if (collectedList.size() < static_cast<size_t>(i) + 3) co_return;
  SceneObject* middle = collectedList[i + 1].Get();
  for (int outer : {i, i + 2}) {
    SceneObject* o = collectedList[outer].Get();
    if (!o) continue;
    if (ItemId* item = o->GetComponent<ItemId>()) item->isInTileBar = false;
    if (middle) GetEngine().Tweens().MoveTo(collectedList[outer], middle->Position(), 0.1f, engine::Clock::Scaled);
  }
  StartRoutine(EffectAndSpawn(i));
  StartRoutine(MergeItemDelay());
}

engine::Routine GameManager::EffectAndSpawn(int j) {
  co_await engine::WaitSeconds(0.1f);
  if (collectedList.size() < static_cast<size_t>(j) + 2) co_return;
  for (const ObjectRef& o : collectedList)
    if (o) o->SetActive(false);
  if (isNotExplodeYet) {
    if (match3ExplosionVFX && collectedList[j + 1]) {
      const glm::vec3 at = collectedList[j + 1]->Position() + glm::vec3(0.f, 0.36f, -0.39f);
      GetScene().Copy(*match3ExplosionVFX, at, glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    isNotExplodeYet = false;
  }
}

engine::Routine GameManager::MergeItemDelay() {
  co_await engine::WaitSeconds(0.1f);
  if (collectedList.size() < 2) co_return;
  SceneObject* m = collectedList[1].Get();
  if (m) {
    if (IsLetter(*m)) {
      SceneObject& copy = GetScene().Copy(*m);
      copy.SetLocalScale(0.2f);
      copy.SetActive(true);
      point = copy.Handle();
      numberOfLetterLeft -= 1;
    } else {
      point = m->Handle();
      CurrentLevel().itemNo -= 1;
    }
    AwardMerge(*m);
    LaunchStars();
    StartRoutine(DelaySpawnStar());
  }

  // A merged object leaves the in-play list if it is still on it (the pencil's collects are);
  // otherwise one entry of its kind that is out of the heap does (an original the eraser hid).
  // Never one still lying in the heap: a word with a repeated letter has three more of the kind.
  for (const ObjectRef& o : collectedList) {
    auto it = std::find(itemsInCurrentLevel.begin(), itemsInCurrentLevel.end(), o);
    if (it == itemsInCurrentLevel.end()) {
      const int kind = KindOf(o);
      it = std::find_if(itemsInCurrentLevel.begin(), itemsInCurrentLevel.end(), [&](const ObjectRef& r) {
        return KindOf(r) == kind && !r->ActiveInHierarchy();
      });
    }
    if (it != itemsInCurrentLevel.end()) itemsInCurrentLevel.erase(it);
  }
  for (const ObjectRef& o : collectedList) {
    auto it = std::find(tileBar.begin(), tileBar.end(), o);
    if (it != tileBar.end()) tileBar.erase(it);
  }
  collectedList.clear();
  isMerging = false;
  isNotExplodeYet = true;
  if (comboAnim) comboAnim->SetBool("hit", false);

  if (!point || !levelLayout) co_return;
  const int pointKind = KindOf(point);
  for (size_t j = 0; j < levelMapping.size() && j < levelLayout->ChildCount(); ++j) {
    if (levelMapping[j].Empty() || KindOf(levelMapping[j]) != pointKind) continue;
    GetEngine().Tweens().MoveTo(point, levelLayout->Child(j).Position(), 0.2f, engine::Clock::Scaled);
    levelMapping[j] = ObjectRef();
    break;
  }
}
