// Pins a star image to the screen point of this object's position (with z at 0).
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
}

class WorldSpaceToUI : public engine::ComponentOf<WorldSpaceToUI> {
 public:
  engine::Ref<engine::Image> starPic;

 protected:
  void OnFrame() override;
};
