// Size: a screen size in pixels, as the native SDK or the engine reports it.
#pragma once

#include <cstdint>

namespace VEXA {

class Size {
 public:
  Size(int32_t width, int32_t height) : Width(width), Height(height) {}

  int32_t Width;
  int32_t Height;
};

}  // namespace VEXA
