/*
 * Returns stray objects to the origin each frame and looks up kinds, with -1 also for objects
 * lacking an ItemId.
 */
#include "game/core/ItemId.h"

#include "engine/core/SceneObject.h"

void ItemId::OnFrame() {
  engine::SceneObject& o = Object();
  const glm::vec3 p = o.Position();
  // The origin lies inside both ranges, so one reset is enough.
  if (p.x > kMaxX || p.x < kMinX || p.z < kMinZ || p.z > kMaxZ) o.SetPosition(glm::vec3(0.f));
}

int KindOf(const engine::ObjectRef& object) {
  const engine::SceneObject* o = object.Get();
  if (!o) return -1;
  const ItemId* item = o->GetComponent<ItemId>();
  return item ? item->id : -1;
}
