/*
 * Builds the list of objects in play from two sources: the game manager's level list first, then
 * loose physical objects found by walking the scene. Both pass the same pickable test and leave
 * out whatever is in the bar. Tappable narrows that list by collider, so its order is the same.
 * Nothing is cached, so a result describes only the moment of the call.
 */
#include "app/driver/PlayArea.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/core/GameManager.h"
#include "game/core/ItemCollect.h"
#include "game/core/ItemId.h"

namespace driver {
namespace {

bool Contains(const std::vector<engine::ObjectRef>& list, const engine::SceneObject& object) {
  const engine::ObjectRef handle = object.Handle();
  return std::find(list.begin(), list.end(), handle) != list.end();
}

bool IsPickable(const engine::SceneObject& o) {
  return !o.IsTemplate() && !o.IsDestroyPending() && o.ActiveInHierarchy() && o.GetComponent<ItemId>() &&
         o.GetComponent<ItemCollect>();
}

}  // namespace

int PlayArea::KindOf(const engine::SceneObject& object) {
  const ItemId* item = object.GetComponent<ItemId>();
  // -1 stands for an object without an ItemId.
  return item ? item->id : -1;
}

bool PlayArea::TakesTap(const engine::SceneObject& object) {
  const engine::Collider* collider = object.GetComponent<engine::Collider>();
  return object.ActiveInHierarchy() && collider && collider->IsActiveAndEnabled();
}

std::vector<engine::SceneObject*> PlayArea::Objects(const engine::Scene& scene, const GameManager& gm) {
  std::vector<engine::SceneObject*> found;
  // An object listed twice is counted once, so later indexes do not shift.
  auto seen = [&](const engine::SceneObject* o) { return std::find(found.begin(), found.end(), o) != found.end(); };
  for (const engine::ObjectRef& ref : gm.itemsInCurrentLevel) {
    // The reference may point to an object that is gone, hence the null test before IsPickable.
    engine::SceneObject* o = ref.Get();
    // The pencil leaves collected objects on this list until their merge.
    if (o && IsPickable(*o) && !Contains(gm.tileBar, *o) && !seen(o)) found.push_back(o);
  }
  for (const auto& owned : scene.Objects()) {
    engine::SceneObject* o = owned.get();
    // Objects on the level list were decided by the first loop; skipping them here prevents
    // duplicates.
    if (!IsPickable(*o) || Contains(gm.tileBar, *o) || Contains(gm.itemsInCurrentLevel, *o)) continue;
    // A merged letter's copy in its word slot keeps the kinematic body it had in the bar;
    // everything thrown back into the heap falls under physics again.
    const engine::RigidBody* body = o->GetComponent<engine::RigidBody>();
    // Without a body, or with a kinematic one, the object is not lying loose in the heap.
    if (!body || body->IsKinematic()) continue;
    found.push_back(o);
  }
  return found;
}

std::vector<engine::SceneObject*> PlayArea::Tappable(const engine::Scene& scene, const GameManager& gm) {
  std::vector<engine::SceneObject*> all = Objects(scene, gm);
  std::erase_if(all, [](const engine::SceneObject* o) { return !TakesTap(*o); });
  return all;
}

}  // namespace driver
