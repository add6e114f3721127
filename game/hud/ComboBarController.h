// The combo bar: refilled by each combo merge, drained over `speed` seconds of game time, with a
// label that counts the chain. When it runs empty the chain ends.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ComboBarController : public engine::ComponentOf<ComboBarController> {
 public:
  engine::Ref<engine::Image> filledComboBar;
  engine::Ref<engine::Text> comboText;
  float speed = 1.f;

 protected:
  void OnStart() override;
  void OnFrame() override;
};
