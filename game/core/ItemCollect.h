// The tap handler on every letter and item: a tapped object leaves the heap for the tile bar.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TapHandler.h"

class ItemCollect : public engine::ComponentOf<ItemCollect>, public engine::TapHandler {
 public:
  void OnTap() override;
};
