// ComboGauge: the combo bar as a merge sees it — the fill that a combo merge sets to full and
// the label whose animator pulses on each merge. Draining the bar and ending the chain belong to
// the component that derives from this one (hud's ComboBarController).
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ComboGauge : public engine::Component {
 public:
  engine::Ref<engine::Image> filledComboBar;
  engine::Ref<engine::Text> comboText;
};
