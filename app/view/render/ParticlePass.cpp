/*
 * Uploads all of the pass's particles once, then walks the blended steps in order, switching
 * between the lit program for meshes and the particle program for quads. A mesh step reads slots
 * from the shared instance buffer; a particle step draws a range of this class's own stream
 * buffer.
 */
#include "app/view/render/ParticlePass.h"

#include "app/view/render/InstanceBuffer.h"
#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"

namespace view {

ParticlePass::ParticlePass() {
  // A unit square of two triangles, stretched per particle.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &cornerVbo_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Attributes 1 to 3 advance once per particle, not per corner. Their pointers are set in Draw,
  // because each run starts at a different offset.
  for (GLuint a = 1; a <= 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &cornerVbo_);
  glDeleteBuffers(1, &vbo_);
}

void ParticlePass::Draw(const CameraPass& pass, const PassPlan& plan, const PassContext& context) const {
  context.stats.particles += int(plan.particles.size());
  if (plan.blended.empty()) return;
  // Blended surfaces are still tested against the opaque depth but don't hide one another. The
  // mask is reopened at the end, as a later depth clear would otherwise do nothing.
  glDepthMask(GL_FALSE);
  ShaderProgram& particle = context.programs.particle;
  if (!plan.particles.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(plan.particles.size() * sizeof(ParticleSlot)), plan.particles.data(),
                 GL_STREAM_DRAW);
    particle.Use();
    particle.Set("uView", pass.view);
    particle.Set("uProjection", pass.projection);
  }
  // Must be the same choice the opaque pass made: uniforms belong to a program, so the other
  // variant would lack this pass's values.
  ShaderProgram& lit = context.programs.Lit(plan.lit);
  for (const BlendedStep& step : plan.blended) {
    if (!step.particles) {
      // A particle step before this one may have turned culling off, so each step sets its own
      // state.
      glEnable(GL_CULL_FACE);
      SetBlend(BlendMode::Alpha);
      lit.Use();
      context.instances.Draw(context.resources.MeshOf(step.instance.mesh), step.instance, false, context.stats);
      continue;
    }
    glDisable(GL_CULL_FACE);
    SetBlend(step.blend);
    particle.Use();
    glActiveTexture(GL_TEXTURE0 + kTextureUnit);
    const TextureHandle texture = step.texture.Valid() ? step.texture : context.resources.Sprite(SpriteKind::SoftDot);
    glBindTexture(GL_TEXTURE_2D, context.resources.TextureOf(texture).id);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Slots are nine floats, 36 bytes, so a run starting at particle 10 reads position and size
    // from byte 360, colour from 376 and rotation from 392.
    const size_t base = size_t(step.firstParticle) * sizeof(ParticleSlot);
    const GLsizei stride = sizeof(ParticleSlot);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 32));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(step.particleCount));
    ++context.stats.drawCalls;
    context.stats.triangles += int(step.particleCount) * 2;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace view
