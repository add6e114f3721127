// The outline highlight drawn around a 3D object's silhouette. Switched on and off through its
// enabled flag; the front end draws it for enabled outlines on drawn objects. Holds the look only.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Outline : public ComponentOf<Outline> {
 public:
  glm::vec4 colour{1.f};
  // Screen pixels at the reference resolution (1080 wide).
  float width = 2.f;
};

}  // namespace engine
