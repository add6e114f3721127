#include "app/view/render/Renderer.h"

#include "app/view/render/ShadowProxy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace view {
namespace {

constexpr GLuint kTextureUnit = 0;
constexpr GLuint kShadowUnit = 1;

// Mesh vertex layout: position, normal, colour, outline normal.
struct MeshVertex {
  float position[3];
  float normal[3];
  float colour[4];
  float outlineNormal[3];
};

// Outlines push the hull out along normals averaged over every vertex at the same spot, so hard
// edges (a box's split normals) do not open gaps at the corners.
std::vector<glm::vec3> SmoothNormals(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals) {
  struct Less {
    bool operator()(const glm::ivec3& a, const glm::ivec3& b) const {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    }
  };
  std::map<glm::ivec3, glm::vec3, Less> sums;
  auto key = [](glm::vec3 p) { return glm::ivec3(glm::round(p * 1.0e4f)); };
  for (size_t i = 0; i < positions.size(); ++i) sums[key(positions[i])] += normals[i];
  std::vector<glm::vec3> out(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    const glm::vec3 s = sums[key(positions[i])];
    const float len = glm::length(s);
    out[i] = len > 1e-6f ? s / len : normals[i];
  }
  return out;
}

void SetInstancePointers(GLuint buffer, size_t firstInstance, size_t stride) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const size_t base = firstInstance * stride;
  for (int i = 0; i < 4; ++i) {
    glVertexAttribPointer(GLuint(4 + i), 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                          reinterpret_cast<const void*>(base + size_t(i) * 16));
  }
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(base + 64));
}

}  // namespace

Renderer::Renderer(engine::Log& log, ShaderDialect dialect) : log_(log), dialect_(dialect), atlas_(log) {}

std::unique_ptr<Renderer> Renderer::Create(engine::Log& log, const RendererOptions& options) {
  const ShaderDialect dialect = epoxy_is_desktop_gl() ? ShaderDialect::Gl33Core : ShaderDialect::Gles30;
  std::unique_ptr<Renderer> r(new Renderer(log, dialect));
  if (!r->Init(options)) return nullptr;
  return r;
}

bool Renderer::Init(const RendererOptions& options) {
  lit_ = ShaderProgram(ShaderSource::Program("lit"), dialect_, log_);
  litShadowed_ = ShaderProgram(ShaderSource::Program("lit_shadowed"), dialect_, log_);
  depth_ = ShaderProgram(ShaderSource::Program("depth"), dialect_, log_);
  outline_ = ShaderProgram(ShaderSource::Program("outline"), dialect_, log_);
  particle_ = ShaderProgram(ShaderSource::Program("particle"), dialect_, log_);
  ui_ = ShaderProgram(ShaderSource::Program("ui"), dialect_, log_);
  if (!lit_.Valid() || !litShadowed_.Valid() || !depth_.Valid() || !outline_.Valid() || !particle_.Valid() || !ui_.Valid()) return false;
  litShadowed_.Use();
  litShadowed_.Set("uShadowMap", int(kShadowUnit));
  particle_.Use();
  particle_.Set("uTexture", int(kTextureUnit));
  ui_.Use();
  ui_.Set("uTexture", int(kTextureUnit));
  glUseProgram(0);

  glGenBuffers(1, &instanceVbo_);

  // Particles: a unit square of two triangles, stretched per instance.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleCornerVbo_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  for (GLuint a = 1; a <= 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = sizeof(UiVertex);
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

  // Shadow map: a depth texture compared in hardware (bilinear PCF per tap).
  shadowSize_ = std::clamp(options.shadowMapSize, 64, 4096);
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!shadowOk) {
    log_.Error("renderer: the shadow-map framebuffer is incomplete on this driver");
    return false;
  }

  glGenTextures(1, &glyphTexture_);
  atlas_.Load(options.fontPath, options.fontFace);
  return true;
}

Renderer::~Renderer() {
  for (auto& [id, m] : meshes_) ReleaseMesh(m);
  for (auto& [id, t] : targets_) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.depthStencil);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleCornerVbo_);
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteTextures(1, &glyphTexture_);
}

// ---- resources ------------------------------------------------------------------------------

MeshHandle Renderer::UploadMesh(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                                std::span<const glm::vec4> colours, std::span<const uint32_t> indices) {
  const auto bad = [&](const std::string& why) {
    log_.Error("renderer: mesh not uploaded: " + why);
    return MeshHandle{};
  };
  if (positions.empty() || indices.empty()) return bad("no vertices or no triangles");
  if (normals.size() != positions.size()) return bad("normal count differs from position count");
  if (!colours.empty() && colours.size() != positions.size()) return bad("colour count differs from position count");
  if (indices.size() % 3 != 0) return bad("index count is not a multiple of three");
  if (*std::max_element(indices.begin(), indices.end()) >= positions.size()) return bad("index out of range");

  const std::vector<glm::vec3> smooth = SmoothNormals(positions, normals);
  std::vector<MeshVertex> vertices(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    MeshVertex& v = vertices[i];
    std::memcpy(v.position, glm::value_ptr(positions[i]), sizeof v.position);
    std::memcpy(v.normal, glm::value_ptr(normals[i]), sizeof v.normal);
    const glm::vec4 c = colours.empty() ? glm::vec4(1.0f) : colours[i];
    std::memcpy(v.colour, glm::value_ptr(c), sizeof v.colour);
    std::memcpy(v.outlineNormal, glm::value_ptr(smooth[i]), sizeof v.outlineNormal);
  }

  Mesh m;
  m.indexCount = GLsizei(indices.size());
  glm::vec3 lo = positions[0], hi = positions[0];
  for (const glm::vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  m.centre = (lo + hi) * 0.5f;
  for (const glm::vec3& p : positions) m.radius = std::max(m.radius, glm::length(p - m.centre));
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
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
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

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
  glBindVertexArray(0);

  const uint32_t id = NextId();
  meshes_.emplace(id, m);
  return MeshHandle{id};
}

void Renderer::ReleaseMesh(Mesh& m) {
  const GLuint vaos[] = {m.vao, m.shadowVao};
  const GLuint buffers[] = {m.vbo, m.ebo, m.shadowVbo, m.shadowEbo};
  glDeleteVertexArrays(2, vaos);
  glDeleteBuffers(4, buffers);
}

MeshHandle Renderer::UploadMesh(const MeshData& mesh) {
  return UploadMesh(mesh.positions, mesh.normals, mesh.colours, mesh.indices);
}

void Renderer::DestroyMesh(MeshHandle handle) {
  if (!handle.Valid()) return;
  auto it = meshes_.find(handle.id);
  TK_ASSERT(it != meshes_.end(), "DestroyMesh: unknown or already destroyed mesh");
  ReleaseMesh(it->second);
  meshes_.erase(it);
}

TextureHandle Renderer::CreateTexture(int width, int height, std::span<const uint8_t> rgba) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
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
  for (size_t i = 0; i < premultiplied.size(); i += 4) {
    const unsigned a = premultiplied[i + 3];
    for (size_t k = 0; k < 3; ++k) premultiplied[i + k] = uint8_t((premultiplied[i + k] * a + 127) / 255);
  }
  Texture t;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const uint32_t id = NextId();
  textures_.emplace(id, t);
  return TextureHandle{id};
}

TextureHandle Renderer::CreateTexture(const Image& image) {
  return CreateTexture(image.Width(), image.Height(), image.Pixels());
}

void Renderer::DestroyTexture(TextureHandle handle) {
  if (!handle.Valid()) return;
  auto it = textures_.find(handle.id);
  TK_ASSERT(it != textures_.end(), "DestroyTexture: unknown or already destroyed texture");
  TK_ASSERT(!it->second.ownedByTarget, "DestroyTexture: a render target's texture goes with its target");
  for (TextureHandle& s : sprites_) {
    if (s == handle) s = {};
  }
  glDeleteTextures(1, &it->second.id);
  textures_.erase(it);
}

TextureHandle Renderer::Sprite(SpriteKind kind) {
  TK_ASSERT(kind != SpriteKind::Count, "Sprite: SpriteKind::Count is not a sprite");
  TextureHandle& slot = sprites_[size_t(kind)];
  if (!slot.Valid()) slot = CreateTexture(SpriteFactory::Make(kind));
  return slot;
}

RenderTargetHandle Renderer::CreateRenderTarget(int width, int height) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    log_.Error("renderer: render target not created: size " + std::to_string(width) + " x " +
               std::to_string(height) + " is out of range");
    return {};
  }
  Texture colour;
  colour.width = width;
  colour.height = height;
  colour.flipY = true;
  colour.ownedByTarget = true;
  glGenTextures(1, &colour.id);
  glBindTexture(GL_TEXTURE_2D, colour.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  Target target;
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
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    log_.Error("renderer: render target framebuffer incomplete");
    glDeleteFramebuffers(1, &target.fbo);
    glDeleteRenderbuffers(1, &target.depthStencil);
    glDeleteTextures(1, &colour.id);
    return {};
  }
  const uint32_t textureId = NextId();
  textures_.emplace(textureId, colour);
  target.colour = TextureHandle{textureId};
  const uint32_t id = NextId();
  targets_.emplace(id, target);
  return RenderTargetHandle{id};
}

TextureHandle Renderer::TargetTexture(RenderTargetHandle handle) const {
  if (!handle.Valid()) return {};
  return TargetOf(handle).colour;
}

void Renderer::DestroyRenderTarget(RenderTargetHandle handle) {
  if (!handle.Valid()) return;
  auto it = targets_.find(handle.id);
  TK_ASSERT(it != targets_.end(), "DestroyRenderTarget: unknown or already destroyed target");
  glDeleteFramebuffers(1, &it->second.fbo);
  glDeleteRenderbuffers(1, &it->second.depthStencil);
  auto tex = textures_.find(it->second.colour.id);
  if (tex != textures_.end()) {
    glDeleteTextures(1, &tex->second.id);
    textures_.erase(tex);
  }
  targets_.erase(it);
}

const Renderer::Mesh& Renderer::MeshOf(MeshHandle handle) const {
  auto it = meshes_.find(handle.id);
  TK_ASSERT(it != meshes_.end(), "draw list names an unknown or destroyed mesh");
  return it->second;
}

const Renderer::Texture& Renderer::TextureOf(TextureHandle handle) const {
  auto it = textures_.find(handle.id);
  TK_ASSERT(it != textures_.end(), "draw list names an unknown or destroyed texture");
  return it->second;
}

const Renderer::Target& Renderer::TargetOf(RenderTargetHandle handle) const {
  auto it = targets_.find(handle.id);
  TK_ASSERT(it != targets_.end(), "draw list names an unknown or destroyed render target");
  return it->second;
}

// ---- frame ----------------------------------------------------------------------------------

void Renderer::SetBlend(BlendMode mode) {
  glEnable(GL_BLEND);
  // Everything blended is premultiplied.
  if (mode == BlendMode::Additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::Render(const DrawList& list, const Letterbox& letterbox) {
  stats_ = {};
  const glm::ivec2 drawable = letterbox.DrawableSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glViewport(0, 0, drawable.x, drawable.y);
  // The bars need a clear of their own only when there are bars, or when no camera clears the canvas.
  const PixelRect canvas = letterbox.GlViewport();
  const bool noBars = canvas.x == 0 && canvas.y == 0 && canvas.width == drawable.x && canvas.height == drawable.y;
  bool canvasCleared = false;
  for (const CameraPass& pass : list.cameras) {
    if (!pass.target.Valid()) {
      canvasCleared = pass.clear;
      break;
    }
  }
  if (!noBars || !canvasCleared) {
    glClearColor(list.barColour.r, list.barColour.g, list.barColour.b, list.barColour.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  for (const CameraPass& pass : list.cameras) {
    PassViewport vp;
    if (pass.target.Valid()) {
      const Target& t = TargetOf(pass.target);
      vp.fbo = t.fbo;
      vp.rect = {0, 0, t.width, t.height};
      vp.pixelScale = 1.0f;
    } else {
      vp.fbo = 0;
      vp.rect = letterbox.GlViewport();
      vp.pixelScale = float(vp.rect.height) / kCanvasHeight;
      vp.clipped = vp.rect.x != 0 || vp.rect.y != 0 || vp.rect.width != drawable.x || vp.rect.height != drawable.y;
    }
    if (vp.rect.width <= 0 || vp.rect.height <= 0) continue;
    DrawPass(pass, vp);
  }
  DrawUi(list, letterbox);

  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::DrawBatch(const Batch& batch, bool shadowProxy) {
  const Mesh& mesh = MeshOf(batch.mesh);
  glBindVertexArray(shadowProxy ? mesh.shadowVao : mesh.vao);
  SetInstancePointers(instanceVbo_, batch.first, sizeof(InstanceGpu));
  const GLsizei count = shadowProxy ? mesh.shadowIndexCount : mesh.indexCount;
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, GLsizei(batch.count));
  ++stats_.drawCalls;
  stats_.triangles += int(count / 3) * int(batch.count);
}

void Renderer::DrawShadowMap(const CameraPass& pass, const std::vector<Batch>& casters, glm::mat4& shadowMatrix,
                             float& texelWorld) {
  const Lighting& light = pass.lighting;
  const glm::vec3 dir = glm::normalize(light.keyDirection);
  const float r = std::max(light.shadowRadius, 0.01f);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 lightView = glm::lookAt(light.shadowCentre - dir * (2.0f * r), light.shadowCentre, up);
  // Fit the map to the casters' bounding spheres as the light sees them (within the radius), so
  // its texels are spent where shadows can fall.
  glm::vec2 lo(r), hi(-r);
  for (const Batch& b : casters) {
    const Mesh& mesh = MeshOf(b.mesh);
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      const glm::mat4 model = glm::make_mat4(instanceData_[i].model);
      const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                    glm::length(glm::vec3(model[2]))});
      const glm::vec3 centre = glm::vec3(lightView * (model * glm::vec4(mesh.centre, 1.0f)));
      lo = glm::min(lo, glm::vec2(centre) - mesh.radius * scale);
      hi = glm::max(hi, glm::vec2(centre) + mesh.radius * scale);
    }
  }
  lo = glm::max(lo, glm::vec2(-r));
  hi = glm::min(hi, glm::vec2(r));
  if (hi.x <= lo.x || hi.y <= lo.y) {
    lo = glm::vec2(-r);
    hi = glm::vec2(r);
  }
  const glm::vec2 margin = (hi - lo) * 0.02f;
  lo -= margin;
  hi += margin;
  texelWorld = std::max(hi.x - lo.x, hi.y - lo.y) / float(shadowSize_);
  const glm::mat4 lightProjection = glm::ortho(lo.x, hi.x, lo.y, hi.y, 0.0f, 4.0f * r);
  const glm::mat4 lightViewProjection = lightProjection * lightView;
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  shadowMatrix = bias * lightViewProjection;

  // A pile at rest casts the same shadow frame after frame: skip the pass when nothing that
  // shapes the map has changed since it was drawn.
  uint64_t key = 1469598103934665603ull;
  auto mix = [&key](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) key = (key ^ p[i]) * 1099511628211ull;
  };
  mix(glm::value_ptr(lightViewProjection), sizeof(glm::mat4));
  mix(&shadowSize_, sizeof shadowSize_);
  for (const Batch& b : casters) {
    mix(&b.mesh.id, sizeof b.mesh.id);
    mix(&b.count, sizeof b.count);
    mix(&instanceData_[b.first], sizeof(InstanceGpu) * b.count);
  }
  if (key == shadowKey_) {
    ++stats_.shadowMapReuses;
    return;
  }
  shadowKey_ = key;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Back faces only: half the rasterising, and the stored depth sits behind the lit surface.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  depth_.Set("uLightViewProjection", lightViewProjection);
  for (const Batch& b : casters) DrawBatch(b, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
}

void Renderer::DrawPass(const CameraPass& pass, const PassViewport& vp) {
  const glm::mat4 viewProjection = pass.projection * pass.view;
  const glm::vec3 cameraPosition = glm::vec3(glm::inverse(pass.view)[3]);

  // Opaque instances grouped by mesh, shadow casters first; transparent ones one by one, far to near.
  struct Entry {
    const Instance* instance;
    float distance;  // along the view axis
    float batchDistance;  // of the nearest instance with the same mesh
  };
  std::vector<Entry> opaque, transparent;
  for (const Instance& inst : pass.instances) {
    if (!inst.mesh.Valid() || inst.alpha <= 0.0f) continue;
    MeshOf(inst.mesh);  // checks the handle before anything is drawn
    const float distance = -(pass.view * inst.model[3]).z;
    (inst.alpha >= 1.0f ? opaque : transparent).push_back({&inst, distance, distance});
  }
  // Batches go nearest first (by their nearest instance), so the depth test turns away most of
  // what lies behind: software GL pays for every shaded pixel.
  std::unordered_map<uint32_t, float> nearest;
  for (const Entry& e : opaque) {
    auto [it, fresh] = nearest.try_emplace(e.instance->mesh.id, e.distance);
    if (!fresh) it->second = std::min(it->second, e.distance);
  }
  for (Entry& e : opaque) e.batchDistance = nearest[e.instance->mesh.id];
  std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
    if (a.instance->castsShadow != b.instance->castsShadow) return a.instance->castsShadow;
    if (a.batchDistance != b.batchDistance) return a.batchDistance < b.batchDistance;
    if (a.instance->mesh.id != b.instance->mesh.id) return a.instance->mesh.id < b.instance->mesh.id;
    return a.distance < b.distance;
  });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Entry& a, const Entry& b) { return a.distance > b.distance; });

  instanceData_.clear();
  std::vector<Batch> opaqueBatches, transparentBatches, casters;
  auto push = [&](const Instance& inst) {
    InstanceGpu g;
    std::memcpy(g.model, glm::value_ptr(inst.model), sizeof g.model);
    const glm::vec4 tint(inst.colour, std::clamp(inst.alpha, 0.0f, 1.0f));
    std::memcpy(g.tint, glm::value_ptr(tint), sizeof g.tint);
    instanceData_.push_back(g);
  };
  for (const Entry& e : opaque) {
    const uint32_t index = uint32_t(instanceData_.size());
    push(*e.instance);
    if (!opaqueBatches.empty() && opaqueBatches.back().mesh == e.instance->mesh &&
        (e.instance->castsShadow == opaque[opaqueBatches.back().first].instance->castsShadow)) {
      ++opaqueBatches.back().count;
    } else {
      opaqueBatches.push_back({e.instance->mesh, index, 1});
    }
  }
  for (const Batch& b : opaqueBatches) {
    if (opaque[b.first].instance->castsShadow) casters.push_back(b);
  }
  for (const Entry& e : transparent) {
    const uint32_t index = uint32_t(instanceData_.size());
    push(*e.instance);
    transparentBatches.push_back({e.instance->mesh, index, 1});
    if (e.instance->castsShadow) casters.push_back(transparentBatches.back());
  }
  stats_.instances += int(instanceData_.size());
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(InstanceGpu)), instanceData_.data(),
               GL_STREAM_DRAW);

  const Lighting& light = pass.lighting;
  glm::mat4 shadowMatrix(1.0f);
  float texelWorld = 0.0f;
  const bool shadows = light.shadows && !casters.empty();
  if (shadows) DrawShadowMap(pass, casters, shadowMatrix, texelWorld);

  glBindFramebuffer(GL_FRAMEBUFFER, vp.fbo);
  glViewport(vp.rect.x, vp.rect.y, vp.rect.width, vp.rect.height);
  // A scissor keeps the clear off the bars; without bars, skip it (a scissored clear is slower).
  if (vp.clipped) {
    glScissor(vp.rect.x, vp.rect.y, vp.rect.width, vp.rect.height);
    glEnable(GL_SCISSOR_TEST);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearStencil(0);
  if (pass.clear) {
    glClearColor(pass.clearColour.r, pass.clearColour.g, pass.clearColour.b, pass.clearColour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }

  // Opaque.
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  ShaderProgram& lit = shadows ? litShadowed_ : lit_;
  lit.Use();
  lit.Set("uViewProjection", viewProjection);
  lit.Set("uShadowMatrix", shadowMatrix);
  lit.Set("uShadowNormalOffset", texelWorld * 1.5f);
  lit.Set("uKeyDirection", -glm::normalize(light.keyDirection));
  lit.Set("uKeyColour", light.keyColour * light.keyIntensity);
  lit.Set("uSky", light.ambientSky);
  lit.Set("uGround", light.ambientGround);
  lit.Set("uCameraPosition", cameraPosition);
  lit.Set("uShadowStrength", std::clamp(light.shadowStrength, 0.0f, 1.0f));
  lit.Set("uShadowFilter", std::max(light.shadowSoftness, 0.0f) / float(shadowSize_));
  for (const Batch& b : opaqueBatches) DrawBatch(b);

  DrawOutlines(pass, vp, viewProjection);

  // Transparent instances and particles, far to near.
  struct Item {
    float distance;
    bool particle;
    uint32_t index;
  };
  std::vector<Item> items;
  items.reserve(transparent.size() + pass.particles.size());
  for (uint32_t i = 0; i < transparent.size(); ++i) items.push_back({transparent[i].distance, false, i});
  for (uint32_t i = 0; i < pass.particles.size(); ++i) {
    const Particle& p = pass.particles[i];
    if (p.size <= 0.0f || p.colour.a <= 0.0f) continue;
    if (p.texture.Valid()) TextureOf(p.texture);
    items.push_back({-(pass.view * glm::vec4(p.position, 1.0f)).z, true, i});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  particleData_.clear();
  std::vector<const Particle*> sources;  // per slot of particleData_
  for (Item& item : items) {
    if (!item.particle) continue;
    const Particle& p = pass.particles[item.index];
    particleData_.push_back({{p.position.x, p.position.y, p.position.z, p.size},
                             {p.colour.r, p.colour.g, p.colour.b, p.colour.a},
                             p.rotation});
    sources.push_back(&p);
    item.index = uint32_t(particleData_.size() - 1);  // from here on: the slot
  }
  stats_.particles += int(particleData_.size());
  if (!items.empty()) {
    glDepthMask(GL_FALSE);
    if (!particleData_.empty()) {
      glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleData_.size() * sizeof(ParticleGpu)), particleData_.data(),
                   GL_STREAM_DRAW);
      particle_.Use();
      particle_.Set("uView", pass.view);
      particle_.Set("uProjection", pass.projection);
    }
    size_t i = 0;
    while (i < items.size()) {
      if (!items[i].particle) {
        glEnable(GL_CULL_FACE);
        SetBlend(BlendMode::Alpha);
        lit.Use();
        DrawBatch(transparentBatches[items[i].index]);
        ++i;
        continue;
      }
      // Neighbours in depth order that share a texture and a blend mode draw as one run; their
      // slots are consecutive because slots were given out in this order.
      const Particle& first = *sources[items[i].index];
      size_t j = i + 1;
      while (j < items.size() && items[j].particle && sources[items[j].index]->texture == first.texture &&
             sources[items[j].index]->blend == first.blend) {
        ++j;
      }
      glDisable(GL_CULL_FACE);
      SetBlend(first.blend);
      particle_.Use();
      glActiveTexture(GL_TEXTURE0 + kTextureUnit);
      const TextureHandle texture = first.texture.Valid() ? first.texture : Sprite(SpriteKind::SoftDot);
      glBindTexture(GL_TEXTURE_2D, TextureOf(texture).id);
      glBindVertexArray(particleVao_);
      glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
      const size_t base = size_t(items[i].index) * sizeof(ParticleGpu);
      const GLsizei stride = sizeof(ParticleGpu);
      glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16));
      glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 32));
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(j - i));
      ++stats_.drawCalls;
      stats_.triangles += int(j - i) * 2;
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  DrawOverlays(pass);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::DrawOutlines(const CameraPass& pass, const PassViewport& vp, const glm::mat4& viewProjection) {
  bool any = false;
  for (const Instance& inst : pass.instances) any = any || (inst.mesh.Valid() && inst.alpha > 0.0f && inst.outline.Enabled());
  if (!any) return;
  outline_.Use();
  outline_.Set("uViewProjection", viewProjection);
  outline_.Set("uViewportSize", glm::vec2(vp.rect.width, vp.rect.height));
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);  // the outline shows through whatever is in front
  glEnable(GL_STENCIL_TEST);
  for (const Instance& inst : pass.instances) {
    if (!inst.mesh.Valid() || inst.alpha <= 0.0f || !inst.outline.Enabled()) continue;
    const Mesh& mesh = MeshOf(inst.mesh);
    glBindVertexArray(mesh.vao);
    outline_.Set("uModel", inst.model);
    // 1: mark the silhouette.
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_BLEND);
    outline_.Set("uWidth", 0.0f);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    // 2: the grown hull, only outside it.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetBlend(BlendMode::Alpha);
    const glm::vec4 c = inst.outline.colour;
    outline_.Set("uColour", glm::vec4(glm::vec3(c) * c.a, c.a));
    outline_.Set("uWidth", inst.outline.width * vp.pixelScale);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    stats_.drawCalls += 2;
    stats_.triangles += int(mesh.indexCount / 3) * 2;
  }
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

void Renderer::DrawOverlays(const CameraPass& pass) {
  if (pass.overlays.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
  for (const Overlay& o : pass.overlays) {
    if (o.colour.a <= 0.0f) continue;
    overlayBatch_.Clear();
    UiImage image;
    image.rect = {0.0f, 0.0f, 1.0f, 1.0f};
    image.colour = o.colour;
    image.texture = o.texture;
    UiTextureInfo info;
    if (o.texture.Valid()) {
      const Texture& t = TextureOf(o.texture);
      info = {{t.width, t.height}, t.flipY};
    }
    overlayBatch_.AddImage(image, info);
    SetBlend(o.blend);
    DrawUiBatch(overlayBatch_, projection);
  }
  glEnable(GL_DEPTH_TEST);
}

void Renderer::UploadGlyphs() {
  if (glyphRevision_ == atlas_.Revision()) return;
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (glyphTextureHeight_ != atlas_.Height()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.Width(), atlas_.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas_.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glyphTextureHeight_ = atlas_.Height();
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas_.Width(), atlas_.Height(), GL_RED, GL_UNSIGNED_BYTE,
                    atlas_.Pixels().data());
  }
  glyphRevision_ = atlas_.Revision();
}

void Renderer::DrawUiBatch(const UiBatch& batch, const glm::mat4& projection) {
  if (batch.Vertices().empty()) return;
  ui_.Use();
  ui_.Set("uProjection", projection);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.Vertices().size() * sizeof(UiVertex)), batch.Vertices().data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  for (const UiRun& run : batch.Runs()) {
    if (run.count == 0) continue;
    GLuint texture = 0;
    if (run.glyphs) texture = glyphTexture_;
    else if (run.texture.Valid()) texture = TextureOf(run.texture).id;
    else texture = TextureOf(Sprite(SpriteKind::White)).id;
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
    ++stats_.drawCalls;
    stats_.uiQuads += int(run.count / 6);
  }
}

void Renderer::DrawUi(const DrawList& list, const Letterbox& letterbox) {
  if (list.ui.empty()) return;
  const PixelRect vp = letterbox.GlViewport();
  if (vp.width <= 0 || vp.height <= 0) return;
  uiBatch_.Build(list.ui, atlas_, letterbox.PixelsPerUnit(), [this](TextureHandle t) {
    const Texture& tex = TextureOf(t);
    return UiTextureInfo{{tex.width, tex.height}, tex.flipY};
  });
  UploadGlyphs();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  SetBlend(BlendMode::Alpha);
  DrawUiBatch(uiBatch_, glm::ortho(0.0f, kCanvasWidth, kCanvasHeight, 0.0f, -1.0f, 1.0f));
  glDisable(GL_SCISSOR_TEST);
}

// ---- read-back ------------------------------------------------------------------------------

Image Renderer::ReadPixels(glm::ivec2 drawableSize) const {
  Image image(std::max(drawableSize.x, 0), std::max(drawableSize.y, 0));
  if (image.Empty()) return image;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
  image.FlipVertically();
  return image;
}

Image Renderer::ReadPixels(RenderTargetHandle handle) const {
  const Target& t = TargetOf(handle);
  Image image(t.width, t.height);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels().data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.FlipVertically();
  return image;
}

}  // namespace view
