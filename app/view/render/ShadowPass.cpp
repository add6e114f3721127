#include "app/view/render/ShadowPass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/view/render/Fnv.h"
#include "app/view/render/InstanceBuffer.h"
#include "app/view/render/RenderPrograms.h"
#include "app/view/render/ResourceTable.h"
#include "app/view/render/TextureSampling.h"
#include "engine/core/Log.h"

namespace view {

// GL ignores the name 0, so a pass that never ran Init deletes nothing.
ShadowPass::~ShadowPass() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &texture_);
}

bool ShadowPass::Init(int size, engine::Log& log) {
  // A depth texture compared in hardware (bilinear PCF per tap).
  size_ = std::clamp(size, 64, 4096);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  SetClampedSampling(GL_LINEAR, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) log.Error("renderer: the shadow-map framebuffer is incomplete on this driver");
  return ok;
}

ShadowPass::Result ShadowPass::Draw(const Lighting& light, const PassPlan& plan, const PassContext& context) {
  Result result;
  const glm::vec3 dir = glm::normalize(light.keyDirection);
  const float r = std::max(light.shadowRadius, 0.01f);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 lightView = glm::lookAt(light.shadowCentre - dir * (2.0f * r), light.shadowCentre, up);
  // Fit the map to the casters' bounding spheres as the light sees them (within the radius), so
  // its texels are spent where shadows can fall. The floors count though they cast nothing: the
  // map then stays put while an object moves over them.
  glm::vec2 lo(r), hi(-r);
  previous_.swap(footprints_);
  footprints_.clear();
  auto fit = [&](const std::vector<Batch>& batches, bool casters) {
    for (const Batch& b : batches) {
      const GpuMesh& mesh = context.resources.MeshOf(b.mesh);
      for (uint32_t i = b.first; i < b.first + b.count; ++i) {
        const glm::mat4 model = glm::make_mat4(plan.instances[i].model);
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        const glm::vec2 centre = glm::vec2(lightView * (model * glm::vec4(mesh.centre, 1.0f)));
        const float radius = mesh.radius * scale;
        lo = glm::min(lo, centre - radius);
        hi = glm::max(hi, centre + radius);
        if (!casters) continue;
        Fnv what;
        what.Mix(b.mesh.id);
        what.Mix(plan.instances[i].model);  // the map holds depth alone: the tint does not shape it
        footprints_.push_back({what.value, glm::vec4(centre - radius, centre + radius), b.mesh, i});
      }
    }
  };
  fit(plan.casters, true);
  fit(plan.floors, false);
  lo = glm::max(lo, glm::vec2(-r));
  hi = glm::min(hi, glm::vec2(r));
  if (hi.x <= lo.x || hi.y <= lo.y) {
    lo = glm::vec2(-r);
    hi = glm::vec2(r);
  }
  const glm::vec2 margin = (hi - lo) * 0.02f;
  lo -= margin;
  hi += margin;
  result.texelWorld = std::max(hi.x - lo.x, hi.y - lo.y) / float(size_);
  const glm::mat4 lightProjection = glm::ortho(lo.x, hi.x, lo.y, hi.y, 0.0f, 4.0f * r);
  const glm::mat4 lightViewProjection = lightProjection * lightView;
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  result.shadowMatrix = bias * lightViewProjection;
  result.lightViewProjection = lightViewProjection;
  // Footprints in map texels, with a texel to spare for the coarse copies' corners.
  const glm::vec2 toTexel = glm::vec2(float(size_)) / (hi - lo);
  for (Footprint& f : footprints_) {
    f.texels = glm::vec4(glm::floor((glm::vec2(f.texels) - lo) * toTexel) - 2.0f,
                         glm::ceil((glm::vec2(f.texels.z, f.texels.w) - lo) * toTexel) + 2.0f);
  }
  std::sort(footprints_.begin(), footprints_.end(), [](const Footprint& a, const Footprint& b) { return a.what < b.what; });

  // A pile at rest casts the same shadow frame after frame: skip the pass when nothing that
  // shapes the map has changed since it was drawn.
  Fnv hash;
  hash.Mix(glm::value_ptr(lightViewProjection), sizeof(glm::mat4));
  hash.Mix(size_);
  for (const Footprint& f : footprints_) hash.Mix(f.what);
  const uint64_t key = hash.value;
  result.key = key;
  result.previousKey = key_;
  if (key == key_) {
    ++context.stats.shadowMapReuses;
    return result;
  }
  result.redrawn = true;
  result.changed = glm::ivec4(0, 0, size_, size_);
  // While the fit stays, only what moved changes the map: where it was and where it is now.
  if (key_ != 0 && lightViewProjection == lightViewProjection_) {
    glm::vec4 changed{float(size_), float(size_), 0.0f, 0.0f};
    auto add = [&changed](const Footprint& f) {
      changed = glm::vec4(glm::min(glm::vec2(changed), glm::vec2(f.texels)),
                          glm::max(glm::vec2(changed.z, changed.w), glm::vec2(f.texels.z, f.texels.w)));
    };
    size_t i = 0, j = 0;
    while (i < footprints_.size() || j < previous_.size()) {
      if (j == previous_.size() || (i < footprints_.size() && footprints_[i].what < previous_[j].what)) {
        add(footprints_[i++]);
      } else if (i == footprints_.size() || previous_[j].what < footprints_[i].what) {
        add(previous_[j++]);
      } else {
        ++i;
        ++j;
      }
    }
    const glm::ivec4 texels = glm::clamp(glm::ivec4(changed), glm::ivec4(0), glm::ivec4(size_));
    const float area = float(std::max(texels.z - texels.x, 0)) * float(std::max(texels.w - texels.y, 0));
    if (area < 0.5f * float(size_) * float(size_)) result.changed = texels;
  }
  key_ = key;
  lightViewProjection_ = lightViewProjection;
  ++context.stats.shadowMapRedraws;

  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  const glm::ivec4& c = result.changed;
  glEnable(GL_SCISSOR_TEST);
  glScissor(c.x, c.y, c.z - c.x, c.w - c.y);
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
  ShaderProgram& depth = context.programs.depth;
  depth.Use();
  depth.Set("uLightViewProjection", lightViewProjection);
  if (c == glm::ivec4(0, 0, size_, size_)) {
    for (const Batch& b : plan.casters) context.instances.Draw(context.resources.MeshOf(b.mesh), b, true, context.stats);
  } else {
    // Only the casters that reach the part drawn again, neighbours in the instance buffer together.
    partial_.clear();
    for (const Footprint& f : footprints_) {
      if (f.texels.x < float(c.z) && f.texels.z > float(c.x) && f.texels.y < float(c.w) && f.texels.w > float(c.y))
        partial_.push_back({f.mesh, f.slot, 1});
    }
    std::sort(partial_.begin(), partial_.end(), [](const Batch& a, const Batch& b) { return a.first < b.first; });
    for (size_t i = 0; i < partial_.size();) {
      Batch run = partial_[i++];
      while (i < partial_.size() && partial_[i].mesh == run.mesh && partial_[i].first == run.first + run.count) {
        ++run.count;
        ++i;
      }
      context.instances.Draw(context.resources.MeshOf(run.mesh), run, true, context.stats);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glCullFace(GL_BACK);
  return result;
}

}  // namespace view
