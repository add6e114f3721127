// Rims the outlined instances' silhouettes, over whatever is in front of them: each silhouette
// is marked in the stencil, then its grown hull is drawn only outside the mark.
#pragma once

#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"

namespace view {

class OutlinePass {
 public:
  void Draw(const CameraPass& pass, const PassViewport& viewport, const PassPlan& plan,
            const PassContext& context) const;
};

}  // namespace view
