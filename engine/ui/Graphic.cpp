/*
 * Derives visibility from the component's enabled state and its object's active state.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"

namespace engine {

bool Graphic::Visible() const { return Enabled() && Object().ActiveInHierarchy(); }

}  // namespace engine
