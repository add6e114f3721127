// Draws a DrawList with OpenGL 3.3 core or GLES 3.0 (picked from the current context): lit,
// shadowed, instanced meshes per camera pass, outlines, sorted transparent effects, overlays, and
// the UI in canvas coordinates on top. It owns every GPU resource behind the handles it gives out
// and knows nothing of scenes or the game.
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

#include "app/view/render/DrawList.h"
#include "app/view/render/GlyphAtlas.h"
#include "app/view/render/Image.h"
#include "app/view/render/MeshData.h"
#include "app/view/render/ShaderProgram.h"
#include "app/view/render/SpriteFactory.h"
#include "app/view/render/UiBatch.h"
#include "app/view/Letterbox.h"

namespace engine {
class Log;
}

namespace view {

struct RendererOptions {
  int shadowMapSize = 1024;
  std::filesystem::path fontPath = TRINKET_CJK_FONT;
  int fontFace = 0;
};

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;  // shadow pass included
  int instances = 0;
  int particles = 0;
  int uiQuads = 0;
  int shadowMapReuses = 0;  // passes whose casters had not moved, so the shadow map was kept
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

  void Render(const DrawList& list, const Letterbox& letterbox);
  const FrameStats& Stats() const { return stats_; }

  // The window's back buffer as last drawn, top row first; read it before presenting.
  Image ReadPixels(glm::ivec2 drawableSize) const;
  Image ReadPixels(RenderTargetHandle target) const;

  GlyphAtlas& Glyphs() { return atlas_; }

 private:
  struct Mesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei indexCount = 0;
    // The coarse copy the shadow pass draws (see ShadowProxy).
    GLuint shadowVao = 0;
    GLuint shadowVbo = 0;
    GLuint shadowEbo = 0;
    GLsizei shadowIndexCount = 0;
    glm::vec3 centre{0.0f};  // bounding sphere, for fitting the shadow map
    float radius = 0.0f;
  };
  struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool flipY = false;
    bool ownedByTarget = false;
  };
  struct Target {
    GLuint fbo = 0;
    GLuint depthStencil = 0;
    TextureHandle colour;
    int width = 0;
    int height = 0;
  };
  struct InstanceGpu {
    float model[16];
    float tint[4];
  };
  struct ParticleGpu {
    float positionSize[4];
    float colour[4];
    float rotation;
  };
  struct Batch {
    MeshHandle mesh;
    uint32_t first = 0;
    uint32_t count = 0;
  };
  struct PassViewport {
    GLuint fbo = 0;
    PixelRect rect;       // bottom-left based
    float pixelScale = 1;  // outline pixels per requested pixel
    bool clipped = false;  // smaller than its framebuffer: clears need a scissor
  };

  Renderer(engine::Log& log, ShaderDialect dialect);
  bool Init(const RendererOptions& options);
  const Mesh& MeshOf(MeshHandle handle) const;
  const Texture& TextureOf(TextureHandle handle) const;
  const Target& TargetOf(RenderTargetHandle handle) const;
  uint32_t NextId() { return nextId_++; }

  void DrawPass(const CameraPass& pass, const PassViewport& viewport);
  void DrawShadowMap(const CameraPass& pass, const std::vector<Batch>& casters, glm::mat4& shadowMatrix,
                     float& texelWorld);
  void DrawBatch(const Batch& batch, bool shadowProxy = false);
  void ReleaseMesh(Mesh& mesh);
  void DrawOutlines(const CameraPass& pass, const PassViewport& viewport, const glm::mat4& viewProjection);
  void DrawOverlays(const CameraPass& pass);
  void DrawUi(const DrawList& list, const Letterbox& letterbox);
  void DrawUiBatch(const UiBatch& batch, const glm::mat4& projection);
  void UploadGlyphs();
  void SetBlend(BlendMode mode);

  engine::Log& log_;
  ShaderDialect dialect_;
  uint32_t nextId_ = 1;
  std::unordered_map<uint32_t, Mesh> meshes_;
  std::unordered_map<uint32_t, Texture> textures_;
  std::unordered_map<uint32_t, Target> targets_;
  TextureHandle sprites_[size_t(SpriteKind::Count)] = {};

  ShaderProgram lit_, litShadowed_, depth_, outline_, particle_, ui_;
  GLuint instanceVbo_ = 0;
  GLuint particleVao_ = 0, particleCornerVbo_ = 0, particleVbo_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 1024;
  // What the shadow map holds now; a pass whose casters and light match reuses it.
  uint64_t shadowKey_ = 0;
  GLuint glyphTexture_ = 0;
  int glyphTextureHeight_ = 0;
  uint64_t glyphRevision_ = 0;

  GlyphAtlas atlas_;
  UiBatch uiBatch_, overlayBatch_;
  std::vector<InstanceGpu> instanceData_;
  std::vector<ParticleGpu> particleData_;
  FrameStats stats_;
};

}  // namespace view
