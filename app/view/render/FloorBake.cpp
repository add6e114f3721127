#include "app/view/render/FloorBake.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "app/view/render/Fnv.h"
#include "app/view/render/InstanceBuffer.h"
#include "app/view/render/OpaquePass.h"
#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"
#include "app/view/render/TextureSampling.h"
#include "engine/core/Log.h"

namespace view {

FloorBake::~FloorBake() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
}

bool FloorBake::Init(int size, engine::Log& log) {
  size_ = size;
  glGenTextures(1, &texture_);
  glGenFramebuffers(1, &fbo_);
  const bool ok = Allocate({0, 0, kMapTexels, kMapTexels});
  if (!ok) log.Error("renderer: the floor-bake framebuffer is incomplete on this driver");
  return ok;
}

bool FloorBake::Allocate(const glm::ivec4& covered) {
  covered_ = covered;
  glBindTexture(GL_TEXTURE_2D, texture_);
  const glm::ivec2 size = TextureSize();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  SetClampedSampling(GL_LINEAR, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

glm::vec4 FloorBake::UvRect() const {
  const glm::vec2 size(std::max(covered_.z - covered_.x, 1), std::max(covered_.w - covered_.y, 1));
  return {float(covered_.x) / float(size_), float(covered_.y) / float(size_), float(size_) / size.x,
          float(size_) / size.y};
}

glm::ivec4 FloorBake::Covered(const PassPlan& plan, const ShadowPass::Result& shadow,
                              const PassContext& context) const {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const Batch& b : plan.floors) {
    const GpuMesh& mesh = context.resources.MeshOf(b.mesh);
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      const glm::mat4 toMap = shadow.shadowMatrix * glm::make_mat4(plan.instances[i].model);
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec2 uv = glm::vec2(toMap * glm::vec4(mesh.BoxCorner(corner), 1.0f));
        lo = glm::min(lo, uv);
        hi = glm::max(hi, uv);
      }
    }
  }
  // A few texels to spare, so the floor's edge still filters from baked texels; whole bake
  // texels, so that each holds the same map texels however the bake is cut.
  const int spare = 2 * kMapTexels;
  const glm::ivec2 a = glm::clamp(glm::ivec2(glm::floor(lo * float(size_))) - spare, glm::ivec2(0), glm::ivec2(size_));
  const glm::ivec2 z = glm::clamp(glm::ivec2(glm::ceil(hi * float(size_))) + spare, glm::ivec2(0), glm::ivec2(size_));
  return {a.x / kMapTexels * kMapTexels, a.y / kMapTexels * kMapTexels, z.x / kMapTexels * kMapTexels,
          z.y / kMapTexels * kMapTexels};
}

bool FloorBake::Update(const CameraPass& pass, const PassPlan& plan, const ShadowPass& map,
                       const ShadowPass::Result& shadow, const PassContext& context) {
  if (plan.floors.empty()) return false;
  const glm::ivec4 covered = Covered(plan, shadow, context);
  if (covered.z <= covered.x || covered.w <= covered.y) return false;
  if (covered != covered_) {
    sceneKey_ = 0;  // what the texture held is gone
    if (!Allocate(covered)) return false;
  }
  // Everything the lit program reads but the map, and the floors themselves.
  const Lighting& light = pass.lighting;
  Fnv hash;
  hash.Mix(glm::value_ptr(shadow.shadowMatrix), sizeof(glm::mat4));
  hash.Mix(glm::value_ptr(pass.view), sizeof(glm::mat4));
  hash.Mix(light.keyDirection);
  hash.Mix(light.keyColour);
  hash.Mix(light.keyIntensity);
  hash.Mix(light.ambientSky);
  hash.Mix(light.ambientGround);
  hash.Mix(light.shadowStrength);
  hash.Mix(light.shadowSoftness);
  for (const Batch& b : plan.floors) {
    hash.Mix(b.mesh.id);
    hash.Mix(b.count);
    hash.Mix(&plan.instances[b.first], sizeof(InstanceSlot) * b.count);
  }
  const bool sameScene = hash.value == sceneKey_;
  if (sameScene && shadow.key == shadowKey_) return true;
  glm::ivec4 texels(0, 0, size_, size_);
  // Only part of the map drawn again since the bake: shade again what reads that part, as far as
  // the filter and the offset off the surface reach.
  if (sameScene && shadow.redrawn && shadow.previousKey == shadowKey_) {
    const int reach = int(std::ceil(std::max(light.shadowSoftness, 0.0f))) + 3;
    texels = glm::clamp(shadow.changed + glm::ivec4(-reach, -reach, reach, reach), glm::ivec4(0), glm::ivec4(size_));
  }
  // Of what changed, only what the floors cover.
  texels = glm::clamp(texels, glm::ivec4(covered.x, covered.y, covered.x, covered.y),
                      glm::ivec4(covered.z, covered.w, covered.z, covered.w));
  const int area = std::max(texels.z - texels.x, 0) * std::max(texels.w - texels.y, 0);
  // Much of the map new this frame (a heap still falling, a new level): a bake of that much now
  // would be thrown away next frame. Less (a woken heap shifting, an object flying) costs fewer
  // pixels baked than the floor lit pixel by pixel, the more so on few cores (trinket --bench).
  const int coveredArea = (covered.z - covered.x) * (covered.w - covered.y);
  if (shadow.redrawn && area > coveredArea / kMostShadedWhileMoving) {
    shadowKey_ = 0;
    return false;
  }
  sceneKey_ = hash.value;
  shadowKey_ = shadow.key;
  if (area == 0) return true;  // what changed lies beside the floors
  ++context.stats.floorBakes;
  context.stats.floorBakeTexels += area;

  // The map's own frame at the bake's scale, moved so that the covered part lands on the
  // texture; of it, the bake texels that hold a changed map texel.
  const glm::ivec2 origin = glm::ivec2(covered.x, covered.y) / kMapTexels;
  const glm::ivec2 extent = TextureSize();
  const glm::ivec2 from = glm::max(glm::ivec2(texels.x, texels.y) / kMapTexels - origin, glm::ivec2(0));
  const glm::ivec2 to = glm::min((glm::ivec2(texels.z, texels.w) + kMapTexels - 1) / kMapTexels - origin, extent);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(-origin.x, -origin.y, size_ / kMapTexels, size_ / kMapTexels);
  glEnable(GL_SCISSOR_TEST);
  glScissor(from.x, from.y, to.x - from.x, to.y - from.y);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The faces the light sees face it; a convex floor's never overlap in its view.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, map.Texture());
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  SetLitUniforms(context.programs.floorBake, pass, shadow, map.Size());
  for (const Batch& b : plan.floors) context.instances.Draw(context.resources.MeshOf(b.mesh), b, false, context.stats);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  return true;
}

}  // namespace view
