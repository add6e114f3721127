/*
 * Runs a frame from a draw list to finished pixels and forwards resource calls to the table.
 * Render clears the canvas if needed, takes each camera through ViewportOf and DrawPass, draws the
 * UI, then unbinds what it used. The window and the offscreen picture share this path and differ
 * only in the framebuffer passed in. One plan, one instance buffer and one set of counters are
 * reused for all cameras, so a pass must be finished before the next is planned.
 */
#include "app/view/render/Renderer.h"

#include <string_view>

#include "engine/core/Log.h"

namespace view {

Renderer::Renderer(engine::Log& log, ShaderDialect dialect, const RendererOptions& options)
    : log_(log), dialect_(dialect), resources_(log), opaque_(options.splitFloors),
      ui_(log, options.fontPath, options.fontFace, options.keepUi) {}

std::unique_ptr<Renderer> Renderer::Create(engine::Log& log, const RendererOptions& options) {
  // Asks the current context, so one must be current before Create is called.
  const ShaderDialect dialect = epoxy_is_desktop_gl() ? ShaderDialect::Gl33Core : ShaderDialect::Gles30;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<Renderer> r(new Renderer(log, dialect, options));
  if (!r->Init(options)) return nullptr;
  return r;
}

bool Renderer::Init(const RendererOptions& options) {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, which a string_view must not be built from.
  const std::string_view renderer = name ? name : "";
  softwareRasteriser_ = renderer.find("llvmpipe") != std::string_view::npos ||
                        renderer.find("softpipe") != std::string_view::npos;
  // The order counts: the floor bake takes its size from the shadow map, which must be set up
  // first. The chain stops at the first failure, and Create then destroys the half-built renderer.
  return programs_.Build(dialect_, log_) && shadow_.Init(options.shadowMapSize, log_) &&
         floorBake_.Init(shadow_.Size(), log_);
}

Renderer::~Renderer() = default;

// ---- resources: the table's ------------------------------------------------------------------

MeshHandle Renderer::UploadMesh(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                                std::span<const glm::vec4> colours, std::span<const uint32_t> indices) {
  return resources_.UploadMesh(positions, normals, colours, indices);
}
MeshHandle Renderer::UploadMesh(const MeshData& mesh) { return resources_.UploadMesh(mesh); }
void Renderer::DestroyMesh(MeshHandle mesh) { resources_.DestroyMesh(mesh); }
TextureHandle Renderer::CreateTexture(int width, int height, std::span<const uint8_t> rgba) {
  return resources_.CreateTexture(width, height, rgba);
}
TextureHandle Renderer::CreateTexture(const Image& image) { return resources_.CreateTexture(image); }
void Renderer::DestroyTexture(TextureHandle texture) { resources_.DestroyTexture(texture); }
TextureHandle Renderer::Sprite(SpriteKind kind) { return resources_.Sprite(kind); }
RenderTargetHandle Renderer::CreateRenderTarget(int width, int height) {
  return resources_.CreateRenderTarget(width, height);
}
TextureHandle Renderer::TargetTexture(RenderTargetHandle target) const { return resources_.TargetTexture(target); }
void Renderer::DestroyRenderTarget(RenderTargetHandle target) { resources_.DestroyRenderTarget(target); }

// ---- frame ----------------------------------------------------------------------------------

void Renderer::Render(const DrawList& list, const Letterbox& letterbox) { Render(list, letterbox, 0); }

// Draws into a temporary target and copies the pixels out before destroying it. The counters
// afterwards describe this picture, not the last window frame.
Image Renderer::RenderToImage(const DrawList& list, glm::ivec2 size) {
  const RenderTargetHandle target = resources_.CreateRenderTarget(size.x, size.y);
  if (!target.Valid()) return Image();
  Render(list, Letterbox(size, size), resources_.TargetOf(target).fbo);
  Image image = ReadPixels(target);
  resources_.DestroyRenderTarget(target);
  return image;
}

void Renderer::Render(const DrawList& list, const Letterbox& letterbox, GLuint canvasFbo) {
  // The counters add up over the cameras and the UI, so they restart here once per frame.
  stats_ = {};
  ClearBars(list, letterbox, canvasFbo);
  for (const CameraPass& pass : list.cameras) {
    const PassViewport vp = ViewportOf(pass, letterbox, canvasFbo);
    // A window squeezed to nothing can give an empty rectangle; such a pass is skipped whole, its
    // shadow work included.
    if (vp.rect.width > 0 && vp.rect.height > 0) DrawPass(pass, vp);
  }
  // Drawn after every camera, so a UI image of a render target shows what this frame's passes drew
  // there.
  ui_.DrawUi(list, letterbox, canvasFbo, Context());

  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::ClearBars(const DrawList& list, const Letterbox& letterbox, GLuint canvasFbo) {
  const glm::ivec2 drawable = letterbox.DrawableSize();
  glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glViewport(0, 0, drawable.x, drawable.y);
  // The bars need a clear of their own only when there are bars, or when no camera clears the canvas.
  const PixelRect canvas = letterbox.GlViewport();
  const bool noBars = canvas.x == 0 && canvas.y == 0 && canvas.width == drawable.x && canvas.height == drawable.y;
  bool canvasCleared = false;
  // Only the first camera that draws to the canvas counts. If it does not clear, the bar colour is
  // laid under it, even when a later camera clears. Cameras with their own target say nothing
  // about the canvas.
  for (const CameraPass& pass : list.cameras) {
    if (!pass.target.Valid()) {
      canvasCleared = pass.clear;
      break;
    }
  }
  // This clear covers the whole drawable, canvas included, as the scissor is off.
  if (!noBars || !canvasCleared) {
    glClearColor(list.barColour.r, list.barColour.g, list.barColour.b, list.barColour.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
}

PassViewport Renderer::ViewportOf(const CameraPass& pass, const Letterbox& letterbox, GLuint canvasFbo) const {
  PassViewport vp;
  // A target is filled edge to edge, so there are no bars and `clipped` stays false.
  if (pass.target.Valid()) {
    const GpuTarget& t = resources_.TargetOf(pass.target);
    vp.fbo = t.fbo;
    vp.rect = {0, 0, t.width, t.height};
    vp.pixelScale = 1.0f;
    return vp;
  }
  const glm::ivec2 drawable = letterbox.DrawableSize();
  vp.fbo = canvasFbo;
  vp.rect = letterbox.GlViewport();
  // Keeps outlines in proportion to the canvas: a viewport twice kCanvasHeight tall gives 2, so a
  // requested pixel covers two real ones.
  vp.pixelScale = float(vp.rect.height) / kCanvasHeight;
  // Any offset or difference in size means bars, which the opaque pass's clear must not touch.
  vp.clipped = vp.rect.x != 0 || vp.rect.y != 0 || vp.rect.width != drawable.x || vp.rect.height != drawable.y;
  return vp;
}

void Renderer::DrawPass(const CameraPass& pass, const PassViewport& vp) {
  // Comes before the plan, which copies mesh handles without looking them up.
  resources_.CheckHandles(pass);
  plan_.Build(pass);
  stats_.instances += int(plan_.instances.size());
  // Must precede every draw below: the shadow map and the main passes both address these slots by
  // batch.
  instances_.Upload(plan_.instances);
  const PassContext context = Context();
  // The counters run on from earlier cameras, so the old sum is kept to tell whether this pass
  // itself drew the map or the bake.
  const int mapPasses = stats_.shadowMapRedraws + stats_.floorBakes;
  const ShadowPass::Result shadow = plan_.shadows ? shadow_.Draw(pass.lighting, plan_, context) : ShadowPass::Result{};
  // Update is not called when nothing casts a shadow; the opaque pass then gets 0 for the bake.
  const bool baked = plan_.shadows && floorBake_.Update(pass, plan_, shadow_, shadow, context);
  // The software rasteriser keeps a batch's binned triangles until it bins into the same slot
  // again. On a frame that drew the map, the main pass lands where the last frame's was only
  // once the map's passes are done; else the driver holds two frames of the heap's triangles
  // (12 MiB on the largest level). Only such frames wait: about 1 ms while the heap moves. A
  // flush here in place of the wait is free but keeps them in step on all cores and not on two.
  if (softwareRasteriser_ && stats_.shadowMapRedraws + stats_.floorBakes > mapPasses) glFinish();
  // The particles need the opaque pass's depth to be hidden behind solid things, and its lit
  // uniforms for see-through instances, so they cannot move ahead of it.
  opaque_.Draw(pass, vp, plan_, shadow_, shadow, baked ? floorBake_.Texture() : 0, floorBake_.UvRect(), context);
  outline_.Draw(pass, vp, plan_, context);
  particles_.Draw(pass, plan_, context);
  ui_.DrawOverlays(pass, plan_, context);
  // The opaque pass leaves the scissor on when there are bars, and it must not carry over to the
  // next camera or the UI.
  glDisable(GL_SCISSOR_TEST);
}

// ---- read-back ------------------------------------------------------------------------------

Image Renderer::ReadPixels(glm::ivec2 drawableSize) const {
  // Negative sizes become 0 and give an empty image, with no GL call made.
  Image image(std::max(drawableSize.x, 0), std::max(drawableSize.y, 0));
  if (image.Empty()) return image;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
  // GL returns the bottom row first, while an Image starts with the top one.
  image.FlipVertically();
  return image;
}

Image Renderer::ReadPixels(RenderTargetHandle handle) const {
  const GpuTarget& t = resources_.TargetOf(handle);
  Image image(t.width, t.height);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The read buffer is part of the bound framebuffer's own state, so this does not change what the
  // window reads from.
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
  // Goes back to the window's framebuffer, so later calls do not draw into the target by accident.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.FlipVertically();
  return image;
}

}  // namespace view
