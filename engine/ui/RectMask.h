// A mask on a UI element: everything below it in the tree is drawn only inside its rect (a glint
// sweeping across a button never shows beyond the button's edges). It takes no part in hits.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask : public ComponentOf<RectMask> {};

}  // namespace engine
