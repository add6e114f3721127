// Base of everything a canvas draws (Text, Image, RawImage): a colour and whether the element
// takes pointer hits. A Graphic never draws itself; the front end reads it. A disabled Graphic
// component is neither drawn nor hit, and neither is one on an inactive object.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Graphic : public Component {
 public:
  glm::vec4 colour{1.f};
  // Takes pointer hits (and so hides what lies behind it from the pointer).
  bool raycastTarget = true;

  // Enabled, on an object that is active in the hierarchy.
  bool Visible() const;
};

}  // namespace engine
