// The GPU resources behind the renderer's handles: meshes (with their shadow copies and bounds),
// textures, render targets and the generated sprites. Creating checks the data and logs bad data
// once, giving an invalid handle; looking up a handle this table never gave out, or one already
// destroyed, is a programmer error (TK_ASSERT). Needs a current GL context; it never draws.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <span>
#include <unordered_map>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/view/render/DrawList.h"
#include "app/view/render/Handles.h"
#include "app/view/render/Image.h"
#include "app/view/render/MeshData.h"
#include "app/view/render/SpriteFactory.h"

namespace engine {
class Log;
}

namespace view {

struct GpuMesh {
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
  glm::vec3 boxMin{0.0f}, boxMax{0.0f};  // bounding box, for what a floor covers on the map
  // The box's corner `c` (0..7): bit 0 picks the maximum x, bit 1 y, bit 2 z.
  glm::vec3 BoxCorner(int c) const {
    return {(c & 1) ? boxMax.x : boxMin.x, (c & 2) ? boxMax.y : boxMin.y, (c & 4) ? boxMax.z : boxMin.z};
  }
  size_t bytes = 0;  // vertex and index data handed to the driver, both copies
};

struct GpuTexture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
  bool flipY = false;
  bool ownedByTarget = false;
  size_t bytes = 0;  // every mip level
};

struct GpuTarget {
  GLuint fbo = 0;
  GLuint depthStencil = 0;
  TextureHandle colour;
  int width = 0;
  int height = 0;
  size_t bytes = 0;  // colour and depth-stencil
};

// What the table holds in the driver now, by kind; a render target's colour is under targets.
struct ResourceBytes {
  size_t meshes = 0;
  size_t textures = 0;
  size_t targets = 0;
  size_t meshCount = 0, textureCount = 0, targetCount = 0;
};

class ResourceTable {
 public:
  explicit ResourceTable(engine::Log& log) : log_(log) {}
  ~ResourceTable();
  ResourceTable(const ResourceTable&) = delete;
  ResourceTable& operator=(const ResourceTable&) = delete;

  MeshHandle UploadMesh(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                        std::span<const glm::vec4> colours, std::span<const uint32_t> indices);
  MeshHandle UploadMesh(const MeshData& mesh);
  void DestroyMesh(MeshHandle mesh);

  TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba);
  TextureHandle CreateTexture(const Image& image);
  void DestroyTexture(TextureHandle texture);
  TextureHandle Sprite(SpriteKind kind);

  RenderTargetHandle CreateRenderTarget(int width, int height);
  TextureHandle TargetTexture(RenderTargetHandle target) const;
  void DestroyRenderTarget(RenderTargetHandle target);

  const GpuMesh& MeshOf(MeshHandle handle) const;
  const GpuTexture& TextureOf(TextureHandle handle) const;
  const GpuTarget& TargetOf(RenderTargetHandle handle) const;
  // Every handle a pass names, checked before anything of it is drawn.
  void CheckHandles(const CameraPass& pass) const;
  ResourceBytes Bytes() const { return bytes_; }

 private:
  uint32_t NextId() { return nextId_++; }
  static void ReleaseMesh(GpuMesh& mesh);

  engine::Log& log_;
  uint32_t nextId_ = 1;
  std::unordered_map<uint32_t, GpuMesh> meshes_;
  std::unordered_map<uint32_t, GpuTexture> textures_;
  std::unordered_map<uint32_t, GpuTarget> targets_;
  TextureHandle sprites_[size_t(SpriteKind::Count)] = {};
  ResourceBytes bytes_;
};

}  // namespace view
