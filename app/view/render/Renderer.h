// Draws a DrawList with OpenGL 3.3 core or GLES 3.0 (picked from the current context): lit,
// shadowed, instanced meshes per camera pass, outlines, sorted transparent effects, overlays, and
// the UI in canvas coordinates on top. It owns every GPU resource behind the handles it gives out
// and knows nothing of scenes or the game. Each camera pass is planned first (PassPlan: what is
// drawn, in which order, with which program), then drawn by the small passes in turn: shadow,
// floor bake, opaque, outline, particles (every blended thing), overlays; the UI last.
//
// Needs a current context for its whole life. Bad data (empty or inconsistent meshes, wrong pixel
// counts, a missing font) is logged once and gives an invalid handle or draws nothing. A handle
// that this renderer never gave out, or one already destroyed, is a programmer error (TK_ASSERT).
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "app/view/Letterbox.h"
#include "app/view/render/DrawList.h"
#include "app/view/render/FloorBake.h"
#include "app/view/render/GlyphAtlas.h"
#include "app/view/render/Image.h"
#include "app/view/render/InstanceBuffer.h"
#include "app/view/render/MeshData.h"
#include "app/view/render/OpaquePass.h"
#include "app/view/render/OutlinePass.h"
#include "app/view/render/ParticlePass.h"
#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"
#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"
#include "app/view/render/ShaderSource.h"
#include "app/view/render/ShadowPass.h"
#include "app/view/render/SpriteFactory.h"
#include "app/view/render/UiPass.h"

namespace engine {
class Log;
}

namespace view {

struct RendererOptions {
  int shadowMapSize = 1024;
  std::filesystem::path fontPath = TRINKET_CJK_FONT;
  int fontFace = 0;
  bool keepUi = true;  // false: the UI is drawn afresh every frame, never kept as a picture
  bool splitFloors = true;  // false: every floor pixel reads the shadows, as where one can fall
};

class Renderer {
 public:
  // Null, after logging the driver's message, when a shader fails to build.
  static std::unique_ptr<Renderer> Create(engine::Log& log, const RendererOptions& options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  ShaderDialect Dialect() const { return dialect_; }

  // `colours` may be empty (white). Indices are triangles, counter-clockwise when seen from outside.
  MeshHandle UploadMesh(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                        std::span<const glm::vec4> colours, std::span<const uint32_t> indices);
  MeshHandle UploadMesh(const MeshData& mesh);
  void DestroyMesh(MeshHandle mesh);

  // Straight-alpha RGBA8, top row first, `width * height * 4` bytes.
  TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba);
  TextureHandle CreateTexture(const Image& image);
  void DestroyTexture(TextureHandle texture);
  // A generated sprite, made on first use and kept for the renderer's life.
  TextureHandle Sprite(SpriteKind kind);

  // A colour texture with a depth and stencil buffer, for a camera pass to draw into.
  RenderTargetHandle CreateRenderTarget(int width, int height);
  // What a UI image shows to display the target's last frame.
  TextureHandle TargetTexture(RenderTargetHandle target) const;
  void DestroyRenderTarget(RenderTargetHandle target);

  // Draws into the window's back buffer, the canvas letter-boxed in it.
  void Render(const DrawList& list, const Letterbox& letterbox);
  // Draws into an offscreen picture of `size` pixels, the canvas letter-boxed in it as in a window
  // of that shape, and reads it back top row first: contact sheets and checks need no window
  // surface, only a current context. Empty (logged) when the size is out of range.
  Image RenderToImage(const DrawList& list, glm::ivec2 size);
  const FrameStats& Stats() const { return stats_; }
  ResourceBytes ResourceBytesHeld() const { return resources_.Bytes(); }
  // The floor's bake as it stands (the part of the shadow map the floors cover).
  size_t FloorBakeBytes() const { return floorBake_.Bytes(); }
  size_t UiLayerBytes() const { return ui_.LayerBytes(); }

  // The window's back buffer as last drawn, top row first; read it before presenting.
  Image ReadPixels(glm::ivec2 drawableSize) const;
  Image ReadPixels(RenderTargetHandle target) const;

  GlyphAtlas& Glyphs() { return ui_.Glyphs(); }

 private:
  Renderer(engine::Log& log, ShaderDialect dialect, const RendererOptions& options);
  bool Init(const RendererOptions& options);
  PassContext Context() { return {resources_, programs_, instances_, stats_}; }
  void Render(const DrawList& list, const Letterbox& letterbox, GLuint canvasFbo);
  void ClearBars(const DrawList& list, const Letterbox& letterbox, GLuint canvasFbo);
  PassViewport ViewportOf(const CameraPass& pass, const Letterbox& letterbox, GLuint canvasFbo) const;
  void DrawPass(const CameraPass& pass, const PassViewport& viewport);

  engine::Log& log_;
  ShaderDialect dialect_;
  bool softwareRasteriser_ = false;
  ResourceTable resources_;
  RenderPrograms programs_;
  InstanceBuffer instances_;
  ShadowPass shadow_;
  FloorBake floorBake_;
  OpaquePass opaque_;
  OutlinePass outline_;
  ParticlePass particles_;
  UiPass ui_;
  PassPlan plan_;
  FrameStats stats_;
};

}  // namespace view
