/*
 * Turns plain vertex, pixel and size data into GL objects and keeps them in three maps, keyed by
 * ids drawn from one shared counter. The create calls check their input, fill the GL objects, add
 * to the byte counts and hand back a handle; the destroy calls undo those steps, and the lookups
 * turn a handle back into its record. A render target spans two maps: its framebuffer sits in
 * targets_, its colour picture in textures_, marked as owned by the target. Pixels are
 * premultiplied on upload, and the mip levels are built from the premultiplied values.
 */
#include "app/view/render/ResourceTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/view/render/ShadowProxy.h"
#include "app/view/render/TextureSampling.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace view {
namespace {

// The next mipmap level: each texel the mean of the 2 x 2 it covers (edges clamped for odd sizes).
std::vector<uint8_t> HalvedRgba(const std::vector<uint8_t>& src, int width, int height) {
  // Halving rounds down and stops at 1, so 5 x 1 becomes 2 x 1. With height 1 both y0 and y1 are
  // 0, so the single row is counted twice and the mean still divides by four.
  const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const uint8_t* a = &src[(size_t(y0) * width + x0) * 4];
      const uint8_t* b = &src[(size_t(y0) * width + x1) * 4];
      const uint8_t* c = &src[(size_t(y1) * width + x0) * 4];
      const uint8_t* d = &src[(size_t(y1) * width + x1) * 4];
      uint8_t* o = &out[(size_t(y) * w + x) * 4];
      // Adding 2 before dividing by 4 rounds to the nearest value: 10, 11, 11, 11 sum to 43, and
      // 45 / 4 gives 11. Four texels of 255 give 1022 / 4 = 255, so the cast never wraps.
      for (int k = 0; k < 4; ++k) o[k] = uint8_t((unsigned(a[k]) + b[k] + c[k] + d[k] + 2) / 4);
    }
  }
  return out;
}


// Mesh vertex layout: position, normal, colour, outline normal.
struct MeshVertex {
  // Thirteen floats, 52 bytes, uploaded as they lie in memory. UploadMesh takes the offsets from
  // offsetof, but the component counts in its attribute calls are written by hand and must follow
  // a change here.
  float position[3];
  float normal[3];
  float colour[4];
  float outlineNormal[3];
};

// Outlines push the hull out along normals averaged over every vertex at the same spot, so hard
// edges (a box's split normals) do not open gaps at the corners.
std::vector<glm::vec3> SmoothNormals(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals) {
  // std::map needs a strict ordering and glm vectors have no operator<, so keys compare by x, then
  // y, then z.
  struct Less {
    bool operator()(const glm::ivec3& a, const glm::ivec3& b) const {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    }
  };
  std::map<glm::ivec3, glm::vec3, Less> sums;
  // Positions are matched on a grid of 0.0001 units, so tiny float differences still share a key:
  // 1.00002 and 1.00004 both round to 10000 in x, while 1.00006 gives 10001.
  auto key = [](glm::vec3 p) { return glm::ivec3(glm::round(p * 1.0e4f)); };
  // A new key starts from a zero vector. At a box corner (1,0,0), (0,1,0) and (0,0,1) add up to
  // (1,1,1), which the second loop scales to about 0.577 on each axis for all three vertices.
  for (size_t i = 0; i < positions.size(); ++i) sums[key(positions[i])] += normals[i];
  std::vector<glm::vec3> out(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::vec3 s = sums[key(positions[i])];
    const float len = glm::length(s);
    // Opposite normals, as on the two sides of a thin sheet, cancel to zero. The vertex then keeps
    // its own normal, which avoids a division by zero.
    out[i] = len > 1e-6f ? s / len : normals[i];
  }
  return out;
}

}  // namespace

// The GL context must still be current here. The target loop leaves the colour pictures alone
// because they are entries of textures_, and the last loop deletes them with the rest.
ResourceTable::~ResourceTable() {
  for (auto& [id, m] : meshes_) ReleaseMesh(m);
  for (auto& [id, t] : targets_) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.depthStencil);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
}

// All checks run before the first GL object is made, so a rejected mesh leaves nothing to undo and
// the counters unchanged. Colours may be left out altogether, but normals may not.
MeshHandle ResourceTable::UploadMesh(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                                std::span<const glm::vec4> colours, std::span<const uint32_t> indices) {
  const auto bad = [&](const std::string& why) {
    log_.Error("renderer: mesh not uploaded: " + why);
    return MeshHandle{};
  };
  if (positions.empty() || indices.empty()) return bad("no vertices or no triangles");
  if (normals.size() != positions.size()) return bad("normal count differs from position count");
  if (!colours.empty() && colours.size() != positions.size()) return bad("colour count differs from position count");
  if (indices.size() % 3 != 0) return bad("index count is not a multiple of three");
  // Dereferencing max_element needs a non-empty range, which the first check ensures. With 8
  // vertices the largest index accepted is 7.
  if (*std::max_element(indices.begin(), indices.end()) >= positions.size()) return bad("index out of range");

  const std::vector<glm::vec3> smooth = SmoothNormals(positions, normals);
  std::vector<MeshVertex> vertices(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    MeshVertex& v = vertices[i];
    std::memcpy(v.position, glm::value_ptr(positions[i]), sizeof v.position);
    std::memcpy(v.normal, glm::value_ptr(normals[i]), sizeof v.normal);
    // White is neutral here: the lit shader multiplies vertex colour by the instance tint, so a
    // mesh without colours shows the plain tint.
    const glm::vec4 c = colours.empty() ? glm::vec4(1.0f) : colours[i];
    std::memcpy(v.colour, glm::value_ptr(c), sizeof v.colour);
    std::memcpy(v.outlineNormal, glm::value_ptr(smooth[i]), sizeof v.outlineNormal);
  }

  GpuMesh m;
  m.indexCount = GLsizei(indices.size());
  // The box starts from the first vertex and not from zero, or a mesh far from the origin would
  // get a box stretched back to it.
  glm::vec3 lo = positions[0], hi = positions[0];
  for (const glm::vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  m.centre = (lo + hi) * 0.5f;
  m.boxMin = lo;
  m.boxMax = hi;
  // The sphere is centred on the box, and its radius reaches the farthest vertex, not the box
  // corner, so it can be smaller than half the box's diagonal.
  for (const glm::vec3& p : positions) m.radius = std::max(m.radius, glm::length(p - m.centre));
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  // The vertex array must be bound before the index buffer, because the GL_ELEMENT_ARRAY_BUFFER
  // binding is stored in it. Each attribute pointer likewise records the vertex buffer bound at
  // the time of its call.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, outlineNormal)));
  // Locations 4 to 7 are the model matrix columns and 8 the tint in the instanced shaders; divisor
  // 1 advances them once per instance. No pointers are set for them here, so they need an instance
  // buffer attached before an instanced draw.
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  // The shadow copy gets its own vertex array with position alone at location 0, plus the same
  // instance locations, which matches what the depth program declares.
  const ShadowProxyMesh proxy = ShadowProxy::Build(positions, indices);
  m.shadowIndexCount = GLsizei(proxy.indices.size());
  glGenVertexArrays(1, &m.shadowVao);
  glGenBuffers(1, &m.shadowVbo);
  glGenBuffers(1, &m.shadowEbo);
  glBindVertexArray(m.shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.shadowVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(proxy.positions.size() * sizeof(glm::vec3)), proxy.positions.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.shadowEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(proxy.indices.size() * sizeof(uint32_t)), proxy.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex array.
  glBindVertexArray(0);

  // The sum is kept with the mesh so that DestroyMesh takes off exactly what was added. A box of
  // 24 vertices and 36 indices counts 24 * 52 + 36 * 4 = 1392 bytes before its shadow copy.
  m.bytes = vertices.size() * sizeof(MeshVertex) + indices.size() * sizeof(uint32_t) +
            proxy.positions.size() * sizeof(glm::vec3) + proxy.indices.size() * sizeof(uint32_t);
  bytes_.meshes += m.bytes;
  ++bytes_.meshCount;
  const uint32_t id = NextId();
  meshes_.emplace(id, m);
  return MeshHandle{id};
}

// Frees the GL objects only. The byte counts and the map entry are left to DestroyMesh; the
// destructor needs neither.
void ResourceTable::ReleaseMesh(GpuMesh& m) {
  const GLuint vaos[] = {m.vao, m.shadowVao};
  const GLuint buffers[] = {m.vbo, m.ebo, m.shadowVbo, m.shadowEbo};
  glDeleteVertexArrays(2, vaos);
  glDeleteBuffers(4, buffers);
}

MeshHandle ResourceTable::UploadMesh(const MeshData& mesh) {
  return UploadMesh(mesh.positions, mesh.normals, mesh.colours, mesh.indices);
}

void ResourceTable::DestroyMesh(MeshHandle handle) {
  // Invalid handles are ignored, so the result of a failed upload can be passed here without a
  // check.
  if (!handle.Valid()) return;
  auto it = meshes_.find(handle.id);
  TK_ASSERT(it != meshes_.end(), "DestroyMesh: unknown or already destroyed mesh");
  ReleaseMesh(it->second);
  // The record is read through the iterator, so the erase has to come last.
  bytes_.meshes -= it->second.bytes;
  --bytes_.meshCount;
  meshes_.erase(it);
}

TextureHandle ResourceTable::CreateTexture(int width, int height, std::span<const uint8_t> rgba) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // Checked before the byte count below, where a negative size cast to size_t would become a huge
  // number.
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    log_.Error("renderer: texture not created: size " + std::to_string(width) + " x " + std::to_string(height) +
               " is out of range");
    return {};
  }
  if (rgba.size() != size_t(width) * size_t(height) * 4) {
    log_.Error("renderer: texture not created: " + std::to_string(rgba.size()) + " bytes for " +
               std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels");
    return {};
  }
  // Stored premultiplied, so filtering never bleeds the colour of transparent texels.
  std::vector<uint8_t> premultiplied(rgba.begin(), rgba.end());
  // Adding 127 rounds the division by 255 to nearest: colour 200 at alpha 128 becomes 25727 / 255
  // = 100. Alpha 255 leaves a colour unchanged and alpha 0 turns it to 0.
  for (size_t i = 0; i < premultiplied.size(); i += 4) {
    const unsigned a = premultiplied[i + 3];
    for (size_t k = 0; k < 3; ++k) premultiplied[i + k] = uint8_t((premultiplied[i + k] * a + 127) / 255);
  }
  GpuTexture t;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // This setting belongs to the context and may hold another value from earlier uploads; 1 tells
  // GL that the rows follow each other without padding, as they do in the vector.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied.data());
  // The smaller levels are box-filtered here: the software driver's own mipmap generation
  // compiles a shader on first use, a tenth of a second of the start-up.
  t.bytes = premultiplied.size();
  // The size was read just above because the move hands the pixels over to level.
  std::vector<uint8_t> level = std::move(premultiplied);
  int w = width, h = height;
  // The chain must run down to 1 x 1, or the texture is incomplete for the mipmapped filter set
  // below. An 8 x 2 picture adds 4 x 1, 2 x 1 and 1 x 1, in all 64 + 16 + 8 + 4 = 92 bytes. The
  // sizes computed here must stay in step with those in HalvedRgba.
  for (int mip = 1; w > 1 || h > 1; ++mip) {
    level = HalvedRgba(level, w, h);
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    t.bytes += level.size();
  }
  SetClampedSampling(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  bytes_.textures += t.bytes;
  ++bytes_.textureCount;
  const uint32_t id = NextId();
  textures_.emplace(id, t);
  return TextureHandle{id};
}

TextureHandle ResourceTable::CreateTexture(const Image& image) {
  return CreateTexture(image.Width(), image.Height(), image.Pixels());
}

void ResourceTable::DestroyTexture(TextureHandle handle) {
  if (!handle.Valid()) return;
  auto it = textures_.find(handle.id);
  TK_ASSERT(it != textures_.end(), "DestroyTexture: unknown or already destroyed texture");
  TK_ASSERT(!it->second.ownedByTarget, "DestroyTexture: a render target's texture goes with its target");
  // A cached sprite may be the texture being destroyed. Clearing its slot makes the next Sprite
  // call generate it again and not return a dead handle.
  for (TextureHandle& s : sprites_) {
    if (s == handle) s = {};
  }
  glDeleteTextures(1, &it->second.id);
  bytes_.textures -= it->second.bytes;
  --bytes_.textureCount;
  textures_.erase(it);
}

TextureHandle ResourceTable::Sprite(SpriteKind kind) {
  TK_ASSERT(kind != SpriteKind::Count, "Sprite: SpriteKind::Count is not a sprite");
  TextureHandle& slot = sprites_[size_t(kind)];
  // Sprites are made on first request and shared by later callers of the same kind. If creation
  // fails the slot stays invalid, so the next call tries again.
  if (!slot.Valid()) slot = CreateTexture(SpriteFactory::Make(kind));
  return slot;
}

RenderTargetHandle ResourceTable::CreateRenderTarget(int width, int height) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    log_.Error("renderer: render target not created: size " + std::to_string(width) + " x " +
               std::to_string(height) + " is out of range");
    return {};
  }
  GpuTexture colour;
  colour.width = width;
  colour.height = height;
  // GL stores framebuffer rows from the bottom up, unlike uploaded images, hence the flip mark.
  // The texture's own byte count stays 0 because its memory is counted with the target.
  colour.flipY = true;
  colour.ownedByTarget = true;
  glGenTextures(1, &colour.id);
  glBindTexture(GL_TEXTURE_2D, colour.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There is a single level, so the minifying filter must be one without mipmaps.
  SetClampedSampling(GL_LINEAR, GL_LINEAR);

  GpuTarget target;
  target.width = width;
  target.height = height;
  glGenRenderbuffers(1, &target.depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &target.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depthStencil);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Storage allocated without data has undefined content, so the colour starts out transparent.
  // Depth and stencil are not cleared here. Afterwards framebuffer 0 is bound, whatever was bound
  // before the call.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Nothing has been counted or entered in the maps yet, so deleting the three GL objects undoes
  // everything.
  if (!ok) {
    log_.Error("renderer: render target framebuffer incomplete");
    glDeleteFramebuffers(1, &target.fbo);
    glDeleteRenderbuffers(1, &target.depthStencil);
    glDeleteTextures(1, &colour.id);
    return {};
  }
  // A 256 x 256 target counts 524288 bytes.
  target.bytes = size_t(width) * size_t(height) * 8;  // RGBA8 colour, 24-bit depth with 8 of stencil
  bytes_.targets += target.bytes;
  ++bytes_.targetCount;
  // Two ids are used, say 7 for the texture and 8 for the target. The colour handle must be set
  // before the emplace, which stores a copy of target.
  const uint32_t textureId = NextId();
  textures_.emplace(textureId, colour);
  target.colour = TextureHandle{textureId};
  const uint32_t id = NextId();
  targets_.emplace(id, target);
  return RenderTargetHandle{id};
}

// The handle lasts only as long as the target, and DestroyTexture refuses it.
TextureHandle ResourceTable::TargetTexture(RenderTargetHandle handle) const {
  if (!handle.Valid()) return {};
  return TargetOf(handle).colour;
}

void ResourceTable::DestroyRenderTarget(RenderTargetHandle handle) {
  if (!handle.Valid()) return;
  auto it = targets_.find(handle.id);
  TK_ASSERT(it != targets_.end(), "DestroyRenderTarget: unknown or already destroyed target");
  glDeleteFramebuffers(1, &it->second.fbo);
  glDeleteRenderbuffers(1, &it->second.depthStencil);
  // Erased directly because DestroyTexture asserts on textures owned by a target. The texture
  // counters stay untouched, as creation never raised them.
  auto tex = textures_.find(it->second.colour.id);
  if (tex != textures_.end()) {
    glDeleteTextures(1, &tex->second.id);
    textures_.erase(tex);
  }
  bytes_.targets -= it->second.bytes;
  --bytes_.targetCount;
  targets_.erase(it);
}

// The reference survives later uploads, since unordered_map does not move its elements, but ends
// when the mesh is destroyed.
const GpuMesh& ResourceTable::MeshOf(MeshHandle handle) const {
  auto it = meshes_.find(handle.id);
  TK_ASSERT(it != meshes_.end(), "draw list names an unknown or destroyed mesh");
  return it->second;
}

const GpuTexture& ResourceTable::TextureOf(TextureHandle handle) const {
  auto it = textures_.find(handle.id);
  TK_ASSERT(it != textures_.end(), "draw list names an unknown or destroyed texture");
  return it->second;
}

const GpuTarget& ResourceTable::TargetOf(RenderTargetHandle handle) const {
  auto it = targets_.find(handle.id);
  TK_ASSERT(it != targets_.end(), "draw list names an unknown or destroyed render target");
  return it->second;
}


// The lookups are made for their assertions alone and the results dropped. Instances with zero
// alpha and particles with zero size or alpha are passed over, so a stale handle in one of them
// goes unnoticed.
void ResourceTable::CheckHandles(const CameraPass& pass) const {
  for (const Instance& inst : pass.instances) {
    if (inst.mesh.Valid() && inst.alpha > 0.0f) MeshOf(inst.mesh);
  }
  for (const Particle& p : pass.particles) {
    if (p.size > 0.0f && p.colour.a > 0.0f && p.texture.Valid()) TextureOf(p.texture);
  }
}

}  // namespace view
