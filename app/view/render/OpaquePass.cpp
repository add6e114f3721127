/*
 * Clears the target, then draws in two stages with depth testing and no blending: first the plan's
 * opaque batches with the program that plan.lit picks, then its floors. The floors are drawn part
 * by part through the scissor, shaded parts before open ones, and the program changes between the
 * two sets. Uniforms belong to a program, so SetLitUniforms runs again for each program the pass
 * switches to. Draw expects the plan's slots to be in the instance buffer already.
 */
#include "app/view/render/OpaquePass.h"

#include <algorithm>
#include <cmath>

#include "app/view/render/FloorBake.h"
#include "app/view/render/InstanceBuffer.h"
#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"

namespace view {

void SetLitUniforms(ShaderProgram& program, const CameraPass& pass, const ShadowPass::Result& shadow, int shadowMapSize) {
  const Lighting& light = pass.lighting;
  program.Use();
  // Use must come first: the values go to the program in use.
  program.Set("uViewProjection", pass.projection * pass.view);
  program.Set("uLightViewProjection", shadow.lightViewProjection);
  program.Set("uShadowMatrix", shadow.shadowMatrix);
  // The offset follows the size of a shadow texel in the world: a texelWorld of 0.02 gives 0.03.
  program.Set("uShadowNormalOffset", shadow.texelWorld * 1.5f);
  // Negated, so the shader gets the direction towards the light: (0, -1, 0) becomes (0, 1, 0). The
  // input must not have zero length, as normalising divides by it.
  program.Set("uKeyDirection", -glm::normalize(light.keyDirection));
  program.Set("uKeyColour", light.keyColour * light.keyIntensity);
  program.Set("uSky", light.ambientSky);
  program.Set("uGround", light.ambientGround);
  // The fourth column of the inverse view matrix is the camera's position in the world.
  program.Set("uCameraPosition", glm::vec3(glm::inverse(pass.view)[3]));
  program.Set("uShadowStrength", std::clamp(light.shadowStrength, 0.0f, 1.0f));
  // Turns a softness in texels into texture coordinates: 2 on a 1024 map gives 2/1024, about
  // 0.002. Negative softness counts as 0.
  program.Set("uShadowFilter", std::max(light.shadowSoftness, 0.0f) / float(shadowMapSize));
}

void OpaquePass::Draw(const CameraPass& pass, const PassViewport& vp, const PassPlan& plan, const ShadowPass& shadowMap,
                      const ShadowPass::Result& shadow, GLuint floorBake, const glm::vec4& floorBakeRect,
                      const PassContext& context) {
  glBindFramebuffer(GL_FRAMEBUFFER, vp.fbo);
  glViewport(vp.rect.x, vp.rect.y, vp.rect.width, vp.rect.height);
  // A scissor keeps the clear off the bars; without bars, skip it (a scissored clear is slower).
  if (vp.clipped) {
    glScissor(vp.rect.x, vp.rect.y, vp.rect.width, vp.rect.height);
    glEnable(GL_SCISSOR_TEST);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  // glClear obeys the write masks, so a mask left closed by an earlier draw would keep old values
  // in the target.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearStencil(0);
  if (pass.clear) {
    glClearColor(pass.clearColour.r, pass.clearColour.g, pass.clearColour.b, pass.clearColour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else {
    // The colour stays, so this pass draws over the earlier picture, but its depth starts afresh
    // and nothing from before can hide it.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowMap.Texture());
  // Makes the ordinary texture unit active again, so that a later bind does not replace the shadow
  // map.
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  ShaderProgram& lit = context.programs.Lit(plan.lit);
  SetLitUniforms(lit, pass, shadow, shadowMap.Size());
  for (const Batch& b : plan.opaque) context.instances.Draw(context.resources.MeshOf(b.mesh), b, false, context.stats);
  // The lit program is still in use here and the scissor is untouched, so this exit leaves the
  // same state as the end of the method.
  if (plan.floors.empty()) return;

  // Where a shadow can fall, the floors read it (from their bake, or lit like the rest); elsewhere
  // they are lit alone. The lookups reach as far as the bake's filter, its texel and the map's.
  const float reach = float(std::ceil(std::max(pass.lighting.shadowSoftness, 0.0f))) + 3.0f + 2.0f * FloorBake::kMapTexels;
  // The margin is counted in shadow texels and turned into world units: a softness of 1.5 gives 2
  // + 3 + 2 * kMapTexels texels, times texelWorld.
  if (splitFloors_) reach_.Build(pass, plan, context.resources, vp.rect, shadow.texelWorld * reach);
  else reach_.Whole(vp.rect);
  // Without a bake the lit program stays in use, and the shaded parts below are drawn with it.
  if (floorBake) {
    glActiveTexture(GL_TEXTURE0 + kFloorBakeUnit);
    glBindTexture(GL_TEXTURE_2D, floorBake);
    glActiveTexture(GL_TEXTURE0 + kTextureUnit);
    SetLitUniforms(context.programs.litFloor, pass, shadow, shadowMap.Size());
    context.programs.litFloor.Set("uFloorBakeRect", floorBakeRect);
  }
  // Needed even without bars, because the scissor is what limits each floor draw to its part.
  glEnable(GL_SCISSOR_TEST);
  auto drawFloors = [&](bool shaded) {
    for (const ShadowReach::Part& part : reach_.Parts()) {
      if (part.shaded != shaded) continue;
      // Counts the part's whole rectangle, covered by a floor or not: 200 x 100 adds 20000.
      if (shaded) context.stats.floorShadedPixels += part.rect.width * part.rect.height;
      glScissor(part.rect.x, part.rect.y, part.rect.width, part.rect.height);
      for (const Batch& b : plan.floors) context.instances.Draw(context.resources.MeshOf(b.mesh), b, false, context.stats);
    }
  };
  // Must run before the next line, which switches to the program for the open parts.
  drawFloors(true);
  SetLitUniforms(context.programs.litFloorOpen, pass, shadow, shadowMap.Size());
  drawFloors(false);
  // Puts the scissor back as the top of Draw set it, since the last part's rectangle would cut off
  // later draws.
  if (vp.clipped) glScissor(vp.rect.x, vp.rect.y, vp.rect.width, vp.rect.height);
  else glDisable(GL_SCISSOR_TEST);
  lit.Use();
}

}  // namespace view
