/*
 * Works directly on the caller's list, so a change made here is a change to the bar itself. Put
 * appends an object, Order groups the kinds, and Steer then moves each object towards the slot of
 * its index, so steering follows ordering. The counting methods read the list afresh on each call
 * and keep no totals.
 */
#include "game/core/TileBar.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Tweens.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/core/ItemId.h"

using engine::ObjectRef;
using engine::SceneObject;

void TileBar::Put(SceneObject& object) {
  slots_.push_back(object.Handle());
  if (ItemId* item = object.GetComponent<ItemId>()) item->isInTileBar = true;
  // Reset first, so the final pose doesn't depend on how the object lay in the heap.
  object.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  object.Rotate(glm::vec3(-47.321f, 180.f, 0.f));
  if (auto* body = object.GetComponent<engine::RigidBody>()) body->SetKinematic(true);
  if (auto* collider = object.GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

void TileBar::Order() {
  // Taken before the sort, so the ranks stay fixed while entries move. Kinds 5, 9, 5 give the
  // order 5, 9 and sort to 5, 5, 9.
  const std::vector<int> kinds = KindsInOrder();
  auto rank = [&](const ObjectRef& o) { return std::find(kinds.begin(), kinds.end(), KindOf(o)) - kinds.begin(); };
  std::stable_sort(slots_.begin(), slots_.end(), [&](const ObjectRef& a, const ObjectRef& b) { return rank(a) < rank(b); });
}

void TileBar::Steer(const SceneObject* slots, engine::TweenRunner& tweens) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    SceneObject* o = slots_[i].Get();
    if (!o) continue;
    o->SetLocalScale(o->CompareTag("Letters") ? 0.2f : 0.4f);
    // An object whose flag is off is being merged and is left to MergeSequence's own tween.
    const ItemId* item = o->GetComponent<ItemId>();
    // Objects past the last slot wait where they are until a merge makes room.
    if (item && item->isInTileBar && slots && i < slots->ChildCount())
      tweens.MoveTo(slots_[i], slots->Child(i).Position(), 0.2f, engine::Clock::Scaled);
  }
}

int TileBar::CountOf(int kind) const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [&](const ObjectRef& o) { return KindOf(o) == kind; }));
}

std::vector<int> TileBar::KindsInOrder() const {
  std::vector<int> kinds;
  for (const ObjectRef& o : slots_) {
    const int k = KindOf(o);
    if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
  }
  return kinds;
}

// The count must be exactly three: with three of kind 5 and two of kind 9 the result is just 5,
// and MergeSequence merges the first entry.
std::vector<int> TileBar::Triples() const {
  std::vector<int> kinds;
  for (int kind : KindsInOrder())
    if (CountOf(kind) == 3) kinds.push_back(kind);
  return kinds;
}

std::vector<int> TileBar::Pairs() const {
  std::vector<int> kinds;
  for (int kind : KindsInOrder())
    if (CountOf(kind) == 2) kinds.push_back(kind);
  return kinds;
}

bool TileBar::HoldsFullTriple() const { return !Triples().empty(); }
