// The kind of a pickable object, and the guard that puts an object that left the play area back.
#pragma once

#include "engine/core/Component.h"

class ItemId : public engine::ComponentOf<ItemId> {
 public:
  int id = 0;
  bool isInTileBar = false;

  // The play area; height is not bounded.
  static constexpr float kMinX = -5.3f;
  static constexpr float kMaxX = 3.3f;
  static constexpr float kMinZ = -13.f;
  static constexpr float kMaxZ = 9.f;

 protected:
  void OnFrame() override;
};

// The kind of a handle's object, or -1 when it no longer exists.
int KindOf(const engine::ObjectRef& object);
