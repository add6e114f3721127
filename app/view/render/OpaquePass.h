// Clears a camera pass's target and draws its opaque batches, lit and (when the plan says so)
// shadowed, nearest batch first, then the floors: where a shadow can reach them (ShadowReach),
// from their bake `floorBake` when there is one (0: lit like the rest), laid on the shadow map at
// `floorBakeRect` (FloorBake::UvRect); elsewhere lit without a lookup. Leaves the lit program in
// use with its uniforms set, for the transparent instances drawn later in the pass.
#pragma once

#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"
#include "app/view/render/ShaderProgram.h"
#include "app/view/render/ShadowPass.h"
#include "app/view/render/ShadowReach.h"

namespace view {

// Uses `program` and sets what the lit programs read: the camera, the key light, the ambient and
// the shadow map's frame.
void SetLitUniforms(ShaderProgram& program, const CameraPass& pass, const ShadowPass::Result& shadow, int shadowMapSize);

class OpaquePass {
 public:
  // `splitFloors` false: the floors read the shadows at every pixel (for comparison).
  explicit OpaquePass(bool splitFloors = true) : splitFloors_(splitFloors) {}
  void Draw(const CameraPass& pass, const PassViewport& viewport, const PassPlan& plan, const ShadowPass& shadowMap,
            const ShadowPass::Result& shadow, GLuint floorBake, const glm::vec4& floorBakeRect,
            const PassContext& context);

 private:
  bool splitFloors_;
  ShadowReach reach_;
};

}  // namespace view
