/*
 * Turns UI items and camera overlays into quads and draws them through one shared vertex buffer,
 * which DrawQuads refills on each call. DrawUi builds the batch, uploads glyphs and then either
 * draws straight to the canvas or goes through the layer: update the picture, composite it, and
 * draw the quads left out on top. The layer calls back into DrawRuns, which adds the viewport and
 * scissor around DrawQuads. The scratch buffers serve the callback first and the left-out quads
 * afterwards, so their contents last only for one draw.
 */
#include "app/view/render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"
#include "app/view/render/TextureSampling.h"

namespace view {

UiPass::UiPass(engine::Log& log, const std::filesystem::path& fontPath, int fontFace, bool keepUi)
    : atlas_(log), keepUi_(keepUi) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(UiVertex);
  // Locations 0 to 4 have to agree with the inputs of the UI shader. Each pointer call records the
  // buffer bound now, so DrawQuads can refill `vbo_` without repeating this setup.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, local)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, params)));
  glBindVertexArray(0);
  // This is only a name so far. The first UploadGlyphs that sees a non-zero atlas height gives it
  // storage.
  glGenTextures(1, &glyphTexture_);
  atlas_.Load(fontPath, fontFace);
}

UiPass::~UiPass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteTextures(1, &glyphTexture_);
}

void UiPass::DrawOverlays(const CameraPass& pass, const PassPlan& plan, const PassContext& context) {
  if (plan.overlays.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The unit square with y pointing down fills whatever viewport is current. Neither the viewport
  // nor the framebuffer is set here, so the caller's camera pass must have both in place.
  const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
  for (const uint32_t index : plan.overlays) {
    const Overlay& o = pass.overlays[index];
    // Each overlay gets its own batch and draw because the blend mode can differ from one to the
    // next.
    overlayBatch_.Clear();
    UiImage image;
    image.rect = {0.0f, 0.0f, 1.0f, 1.0f};
    image.colour = o.colour;
    image.texture = o.texture;
    // An overlay without a texture keeps the default info, and DrawQuads then binds the white
    // sprite for it.
    UiTextureInfo info;
    if (o.texture.Valid()) {
      const GpuTexture& t = context.resources.TextureOf(o.texture);
      info = {{t.width, t.height}, t.flipY};
    }
    overlayBatch_.AddImage(image, info);
    SetBlend(o.blend);
    DrawQuads(overlayBatch_.Vertices(), overlayBatch_.Runs(), projection, context);
  }
  glEnable(GL_DEPTH_TEST);
}

void UiPass::UploadGlyphs() {
  if (glyphRevision_ == atlas_.Revision()) return;
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);
  // Glyph pixels are one byte each, so a row's length need not be a multiple of four. With
  // OpenGL's default alignment of 4, such rows would be read with padding and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A changed height needs new storage; otherwise the pixels are overwritten in place. Only the
  // height is compared, which relies on the atlas keeping its width.
  if (glyphTextureHeight_ != atlas_.Height()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.Width(), atlas_.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_.Pixels().data());
    SetClampedSampling(GL_LINEAR, GL_LINEAR);
    glyphTextureHeight_ = atlas_.Height();
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas_.Width(), atlas_.Height(), GL_RED, GL_UNSIGNED_BYTE,
                    atlas_.Pixels().data());
  }
  glyphRevision_ = atlas_.Revision();
}

// The vertices are uploaded once and each run draws its own slice of them, so `first` and `count`
// are in vertices, not quads. A picture patched in three bands comes through here three times and
// uploads each time.
void UiPass::DrawQuads(const std::vector<UiVertex>& vertices, const std::vector<UiRun>& runs,
                       const glm::mat4& projection, const PassContext& context,
                       const std::function<void(const UiRun&)>& onRun) {
  if (vertices.empty()) return;
  ShaderProgram& ui = context.programs.ui;
  ui.Use();
  ui.Set("uProjection", projection);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(UiVertex)), vertices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  for (const UiRun& run : runs) {
    if (run.count == 0) continue;
    GLuint texture = 0;
    // Glyph runs take the atlas texture, whatever their own handle says. Runs with no valid
    // texture sample the white sprite, so one shader serves all three cases.
    if (run.glyphs) texture = glyphTexture_;
    else if (run.texture.Valid()) texture = context.resources.TextureOf(run.texture).id;
    else texture = context.resources.TextureOf(context.resources.Sprite(SpriteKind::White)).id;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Called just before the draw so that the scissor it sets applies to this run.
    if (onRun) onRun(run);
    glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
    ++context.stats.drawCalls;
    context.stats.uiQuads += int(run.count / 6);
  }
}

void UiPass::DrawUi(const DrawList& list, const Letterbox& letterbox, GLuint canvasFbo, const PassContext& context) {
  if (list.ui.empty()) return;
  const PixelRect vp = letterbox.GlViewport();
  if (vp.width <= 0 || vp.height <= 0) return;
  const float ppu = letterbox.PixelsPerUnit();
  uiBatch_.Build(list.ui, atlas_, ppu, [&context](TextureHandle t) {
    const GpuTexture& tex = context.resources.TextureOf(t);
    return UiTextureInfo{{tex.width, tex.height}, tex.flipY};
  });
  // Build is handed the atlas, so this comes after it: glyphs added while building must reach the
  // texture before a run samples them.
  UploadGlyphs();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  // Set once for all that follows: direct drawing, drawing into the picture, compositing and the
  // quads on top.
  SetBlend(BlendMode::Alpha);
  // A camera's picture changes under an unchanged batch: such a UI is drawn afresh every frame.
  const bool live = !keepUi_ || std::any_of(uiBatch_.Runs().begin(), uiBatch_.Runs().end(), [&context](const UiRun& run) {
    return !run.glyphs && run.texture.Valid() && context.resources.TextureOf(run.texture).ownedByTarget;
  });
  if (live) {
    // Frames drawn this way bypass Update, so the picture falls behind. Forgetting it makes the
    // next kept frame redraw it whole.
    layer_.Forget();
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo);
    DrawRuns(uiBatch_.Vertices(), uiBatch_.Runs(), vp, vp, ppu, context);
    return;
  }
  // Into the picture: the batch as it is, but for the quads the layer keeps out of it.
  auto draw = [&](const PixelRect& canvas, const PixelRect& within, const std::vector<bool>& left) {
    // With nothing left out, the batch is drawn as it is and the copy below is avoided.
    if (std::none_of(left.begin(), left.end(), [](bool b) { return b; })) {
      DrawRuns(uiBatch_.Vertices(), uiBatch_.Runs(), canvas, within, ppu, context);
      return;
    }
    // Moving all six vertices of a quad onto its first one leaves triangles with no area, which
    // cover no pixels. For quad 2, vertices 12 to 17 take the position of vertex 12. Nothing is
    // removed, so the runs' offsets still fit.
    scratch_ = uiBatch_.Vertices();
    for (size_t q = 0; q < left.size(); ++q)
      if (left[q])
        for (size_t v = 6 * q; v < 6 * q + 6; ++v) scratch_[v].position = scratch_[6 * q].position;
    DrawRuns(scratch_, uiBatch_.Runs(), canvas, within, ppu, context);
  };
  // Only the viewport's size is passed, so a canvas that merely shifts within the window keeps its
  // picture; the offset enters in Composite.
  if (!layer_.Update(uiBatch_, atlas_.Generation(), {vp.width, vp.height}, ppu, draw, context.stats)) {
    glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo);
    DrawRuns(uiBatch_.Vertices(), uiBatch_.Runs(), vp, vp, ppu, context);
    return;
  }
  layer_.Composite(canvasFbo, vp, context);
  // The quads kept out of the picture (the ones that move frame after frame), over it, in order.
  if (!GatherLeftOut(layer_.Left())) return;
  // Bound again because Composite returns before binding when there are no tiles, and Update may
  // have left its own framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo);
  DrawRuns(scratch_, scratchRuns_, vp, vp, ppu, context);
}

// Walks quads and runs forward together, which needs the runs sorted by `first`. With runs of 12
// and 6 vertices, quad 2 starts at vertex 12, so the walk steps on to the second run.
bool UiPass::GatherLeftOut(const std::vector<bool>& left) {
  scratch_.clear();
  scratchRuns_.clear();
  const std::vector<UiVertex>& all = uiBatch_.Vertices();
  const std::vector<UiRun>& runs = uiBatch_.Runs();
  size_t run = 0;
  for (size_t q = 0; q < left.size(); ++q) {
    if (!left[q]) continue;
    while (run + 1 < runs.size() && runs[run].first + runs[run].count <= 6 * q) ++run;
    const UiRun& from = runs[run];
    const UiRun* last = scratchRuns_.empty() ? nullptr : &scratchRuns_.back();
    // Neighbours in the result share a run when texture, kind and clip agree, even if quads
    // between them were skipped. Quads 1 and 4 of one run become a single run with first 0 and
    // count 12. A new run takes its `first` from the scratch size, so it is added before the
    // vertices.
    if (!last || last->glyphs != from.glyphs || last->texture != from.texture || last->clip != from.clip)
      scratchRuns_.push_back({from.texture, from.glyphs, from.clip, uint32_t(scratch_.size()), 0});
    scratch_.insert(scratch_.end(), all.begin() + long(6 * q), all.begin() + long(6 * q + 6));
    scratchRuns_.back().count += 6;
  }
  return !scratch_.empty();
}

void UiPass::DrawRuns(const std::vector<UiVertex>& vertices, const std::vector<UiRun>& runs, const PixelRect& vp,
                      const PixelRect& within, float ppu, const PassContext& context) {
  // `vp` may start below zero: the layer passes a negative y to bring a higher band of the canvas
  // into its small framebuffer.
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  // Each run is cut to the part being drawn, and a masked run to its clip rect as well.
  auto scissor = [&vp, &within, ppu](const UiRun& run) {
    int x0 = within.x, y0 = within.y, x1 = within.x + within.width, y1 = within.y + within.height;
    if (run.clip) {
      const Rect& c = *run.clip;
      // Edges round outwards so that partly covered pixels stay. With `vp.x` 10 and 1.5 pixels a
      // unit, a clip at x 3 and 5 wide runs from 14 to 22.
      x0 = std::max(x0, vp.x + int(std::floor(c.x * ppu)));
      x1 = std::min(x1, vp.x + int(std::ceil((c.x + c.width) * ppu)));
      // The clip is measured from the top and the scissor from the bottom, so the clip's lower
      // edge gives `y0`.
      y0 = std::max(y0, vp.y + int(std::floor((kCanvasHeight - c.y - c.height) * ppu)));
      y1 = std::min(y1, vp.y + int(std::ceil((kCanvasHeight - c.y) * ppu)));
    }
    // A clip outside the drawn part gives a negative size, which OpenGL rejects, leaving the
    // previous run's scissor in force. Zero draws nothing instead.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  };
  DrawQuads(vertices, runs, glm::ortho(0.0f, kCanvasWidth, kCanvasHeight, 0.0f, -1.0f, 1.0f), context, scissor);
  // Switched off so that later draws, such as the layer's Composite, are not cut to the last run.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace view
