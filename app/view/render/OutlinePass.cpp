/*
 * Draws each outlined mesh twice with the same program: at width 0 into the stencil only, then
 * widened into colour where the stencil isn't 1. It relies on the stencil having been cleared to 0
 * earlier in the camera pass.
 */
#include "app/view/render/OutlinePass.h"

#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"

namespace view {

void OutlinePass::Draw(const CameraPass& pass, const PassViewport& vp, const PassPlan& plan,
                       const PassContext& context) const {
  if (plan.outlined.empty()) return;
  ShaderProgram& outline = context.programs.outline;
  outline.Use();
  outline.Set("uViewProjection", pass.projection * pass.view);
  outline.Set("uViewportSize", glm::vec2(vp.rect.width, vp.rect.height));
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);  // the outline shows through whatever is in front
  glEnable(GL_STENCIL_TEST);
  // Marks are not cleared between instances, so a later rim also stays off the silhouettes marked
  // before it.
  for (const uint32_t index : plan.outlined) {
    const Instance& inst = pass.instances[index];
    const GpuMesh& mesh = context.resources.MeshOf(inst.mesh);
    glBindVertexArray(mesh.vao);
    outline.Set("uModel", inst.model);
    // 1: mark the silhouette.
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // With the depth test off, every fragment that passes the stencil test takes the third action
    // and writes 1.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_BLEND);
    outline.Set("uWidth", 0.0f);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    // 2: the grown hull, only outside it.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetBlend(BlendMode::Alpha);
    const glm::vec4 c = inst.outline.colour;
    // Premultiplied to suit SetBlend: (1, 0.5, 0) at alpha 0.5 is sent as (0.5, 0.25, 0, 0.5).
    outline.Set("uColour", glm::vec4(glm::vec3(c) * c.a, c.a));
    outline.Set("uWidth", inst.outline.width * vp.pixelScale);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    context.stats.drawCalls += 2;
    context.stats.triangles += int(mesh.indexCount / 3) * 2;
  }
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

}  // namespace view
