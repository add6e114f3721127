/*
 * Turns three of a kind in the bar into an award and, for a letter, a filled word slot.
 * Match3PointsAndMove collects the triple in gm.collectedList and starts MergeItem, which in turn
 * starts EffectAndSpawn and MergeItemDelay with the same 0.1 s wait. The routines share that list
 * instead of owning a copy, so EffectAndSpawn needs its turn before MergeItemDelay empties it.
 */
#include "game/core/MergeSequence.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"
#include "game/core/TileBar.h"

using engine::ObjectRef;
using engine::SceneObject;

void MergeSequence::Match3PointsAndMove(GameManager& gm) {
  group = TileBar(gm.tileBar).Triples();
  if (group.empty()) return;
  // Refilled from scratch, so repeated calls for the same triple don't pile up entries. Only the
  // first kind in bar order is taken; a second triple waits for a later call.
  gm.collectedList.clear();
  for (const ObjectRef& o : gm.tileBar)
    if (KindOf(o) == group.front()) gm.collectedList.push_back(o);
  isMerging = true;
  gm.StartRoutine(gm.MergeItem(0));
}

engine::Routine MergeSequence::MergeItem(GameManager& gm, int i) {
  co_await engine::WaitSeconds(0.3f);
  std::vector<ObjectRef>& triple = gm.collectedList;
  if (triple.size() < static_cast<size_t>(i) + 3) co_return;
  SceneObject* middle = triple[i + 1].Get();
  // For i = 0 these are entries 0 and 2. Clearing isInTileBar stops TileBar::Steer from pulling
  // them back to their slots while they slide onto the middle one.
  for (int outer : {i, i + 2}) {
    SceneObject* o = triple[outer].Get();
    if (!o) continue;
    if (ItemId* item = o->GetComponent<ItemId>()) item->isInTileBar = false;
    if (middle) gm.GetEngine().Tweens().MoveTo(triple[outer], middle->Position(), 0.1f, engine::Clock::Scaled);
  }
  gm.StartRoutine(gm.EffectAndSpawn(i));
  gm.StartRoutine(gm.MergeItemDelay());
}

engine::Routine MergeSequence::EffectAndSpawn(GameManager& gm, int j) {
  co_await engine::WaitSeconds(0.1f);
  const std::vector<ObjectRef>& triple = gm.collectedList;
  if (triple.size() < static_cast<size_t>(j) + 2) co_return;
  for (const ObjectRef& o : triple)
    if (o) o->SetActive(false);
  // Lets one explosion through per merge; MergeItemDelay sets the flag again once the triple is
  // gone.
  if (isNotExplodeYet) {
    if (gm.match3ExplosionVFX && triple[j + 1]) {
      const glm::vec3 at = triple[j + 1]->Position() + glm::vec3(0.f, 0.36f, -0.39f);
      gm.GetScene().Copy(*gm.match3ExplosionVFX, at, glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    isNotExplodeYet = false;
  }
}

engine::Routine MergeSequence::MergeItemDelay(GameManager& gm) {
  co_await engine::WaitSeconds(0.1f);
  std::vector<ObjectRef>& triple = gm.collectedList;
  if (triple.size() < 2) co_return;
  if (SceneObject* m = triple[1].Get()) {
    // By now the middle object may be hidden, so a letter's copy is switched on explicitly before
    // it flies to the word. An item needs no copy; its merge lowers the count in the level record
    // itself.
    if (m->CompareTag("Letters")) {
      SceneObject& copy = gm.GetScene().Copy(*m);
      copy.SetLocalScale(0.2f);
      copy.SetActive(true);
      point = copy.Handle();
      gm.numberOfLetterLeft -= 1;
    } else {
      point = m->Handle();
      gm.CurrentLevel().itemNo -= 1;
    }
    // Has to come before the triple leaves the bar, because Scoring looks for the middle object's
    // slot in gm.tileBar.
    gm.AwardMerge(*m, point);
    gm.StartRoutine(gm.DelaySpawnStar());
  }

  // A merged object leaves the in-play list if it is still on it (the pencil's collects are);
  // otherwise one entry of its kind that is out of the heap does (an original the eraser hid).
  // Never one still lying in the heap: a word with a repeated letter has three more of the kind.
  std::vector<ObjectRef>& inPlay = gm.itemsInCurrentLevel;
  for (const ObjectRef& o : triple) {
    auto it = std::find(inPlay.begin(), inPlay.end(), o);
    if (it == inPlay.end()) {
      const int kind = KindOf(o);
      it = std::find_if(inPlay.begin(), inPlay.end(),
                        [&](const ObjectRef& r) { return KindOf(r) == kind && !r->ActiveInHierarchy(); });
    }
    if (it != inPlay.end()) inPlay.erase(it);
  }
  for (const ObjectRef& o : triple) {
    auto it = std::find(gm.tileBar.begin(), gm.tileBar.end(), o);
    if (it != gm.tileBar.end()) gm.tileBar.erase(it);
  }
  // The empty list is what makes routines still waiting on this triple return at their size
  // checks.
  triple.clear();
  isMerging = false;
  isNotExplodeYet = true;
  if (gm.comboAnim) gm.comboAnim->SetBool("hit", false);

  if (!point || !gm.levelLayout) co_return;
  const int pointKind = KindOf(point);
  // Takes the leftmost open slot of the kind and empties its entry, so the second merge of a
  // repeated letter fills the next one.
  for (size_t j = 0; j < gm.levelMapping.size() && j < gm.levelLayout->ChildCount(); ++j) {
    if (gm.levelMapping[j].Empty() || KindOf(gm.levelMapping[j]) != pointKind) continue;
    gm.GetEngine().Tweens().MoveTo(point, gm.levelLayout->Child(j).Position(), 0.2f, engine::Clock::Scaled);
    gm.levelMapping[j] = ObjectRef();
    break;
  }
}
