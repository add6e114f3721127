// The shadow map of a camera pass: fitted to the casters' and floors' bounds as the key light sees them,
// drawn from their coarse shadow copies, and kept from the frame before when nothing that shapes
// it has changed (a heap at rest); when only some casters moved, only where they were and where
// they are now is drawn again. Owns the depth texture and its framebuffer.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"

namespace engine {
class Log;
}

namespace view {

class ShadowPass {
 public:
  // 16-bit depth: half the memory of 24 (which the driver pads to 32), and enough steps for a table's heap.
  static constexpr int kDepthBytes = 2;

  struct Result {
    glm::mat4 shadowMatrix{1.0f};  // world to shadow-map texture space and depth
    float texelWorld = 0.0f;       // world size of one map texel
    glm::mat4 lightViewProjection{1.0f};
    uint64_t key = 0;              // what shaped the map: the casters, the fit and the light
    uint64_t previousKey = 0;      // what it held before this pass
    bool redrawn = false;          // false: the map is the one drawn for an earlier frame
    glm::ivec4 changed{0};         // when redrawn, the texels drawn again: x0, y0, x1, y1
  };

  ShadowPass() = default;
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  // False, logged, when the driver cannot make the depth framebuffer.
  bool Init(int size, engine::Log& log);
  Result Draw(const Lighting& light, const PassPlan& plan, const PassContext& context);

  GLuint Texture() const { return texture_; }
  int Size() const { return size_; }

 private:
  GLuint fbo_ = 0;
  GLuint texture_ = 0;
  int size_ = 1024;
  // A caster as the map last saw it: what it is (mesh and place), and where it falls, in texels.
  struct Footprint {
    uint64_t what = 0;
    glm::vec4 texels{0.0f};  // x0, y0, x1, y1 (light-view units until the fit is known)
    MeshHandle mesh;
    uint32_t slot = 0;  // in the plan's instances
  };
  uint64_t key_ = 0;  // what the map holds now; a pass whose casters and light match reuses it
  glm::mat4 lightViewProjection_{0.0f};
  std::vector<Footprint> footprints_, previous_;
  std::vector<Batch> partial_;
};

}  // namespace view
