#include "app/view/render/FloorBake.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "app/view/render/Fnv.h"
#include "app/view/render/InstanceBuffer.h"
#include "app/view/render/OpaquePass.h"
#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"
#include "engine/core/Log.h"

namespace view {

FloorBake::~FloorBake() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
}

bool FloorBake::Init(int size, engine::Log& log) {
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_, size_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) log.Error("renderer: the floor-bake framebuffer is incomplete on this driver");
  return ok;
}

bool FloorBake::Update(const CameraPass& pass, const PassPlan& plan, const ShadowPass& map,
                       const ShadowPass::Result& shadow, const PassContext& context) {
  if (plan.floors.empty()) return false;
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
  // Much of the map new this frame (a heap still falling, a new level): a bake of that much now
  // would be thrown away next frame, and the software driver keeps the memory it takes (13 MiB
  // at the peak). The floors are lit directly until the map holds still or only a little moves.
  if (shadow.redrawn && (texels.z - texels.x) * (texels.w - texels.y) > kMostShadedWhileMoving) {
    shadowKey_ = 0;
    return false;
  }
  sceneKey_ = hash.value;
  shadowKey_ = shadow.key;
  ++context.stats.floorBakes;
  context.stats.floorBakeTexels += (texels.z - texels.x) * (texels.w - texels.y);

  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(texels.x, texels.y, texels.z - texels.x, texels.w - texels.y);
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
