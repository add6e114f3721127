// A UI element that shows a texture drawn at run time (what a camera renders into). Holds the
// texture by shared pointer; it never creates or resizes one.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/view/RenderTexture.h"

namespace engine {

class RawImage : public ComponentOf<RawImage, Graphic> {
 public:
  std::shared_ptr<RenderTexture> texture;
};

}  // namespace engine
