// The sprite names the scenes use, mapped to the renderer's generated art. Unknown names draw as
// flat rectangles in the image's colour.
#pragma once

#include <string_view>

#include "app/view/render/SpriteFactory.h"

namespace view {
SpriteKind SpriteForName(std::string_view name);
}  // namespace view
