// Clears a camera pass's target and draws its opaque batches, lit and (when the plan says so)
// shadowed, nearest batch first. Leaves the lit program in use with its uniforms set, for the
// transparent instances drawn later in the pass.
#pragma once

#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"
#include "app/view/render/ShadowPass.h"

namespace view {

class OpaquePass {
 public:
  void Draw(const CameraPass& pass, const PassViewport& viewport, const PassPlan& plan, const ShadowPass& shadowMap,
            const ShadowPass::Result& shadow, const PassContext& context) const;
};

}  // namespace view
