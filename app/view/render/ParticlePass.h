// The blended phase of a camera pass: transparent instances and particle runs in the plan's far
// to near order, over the opaque scene, writing no depth. Owns the particle quad and stream
// buffers. Expects the lit program's uniforms as the opaque pass left them.
#pragma once

#include <epoxy/gl.h>

#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"

namespace view {

class ParticlePass {
 public:
  ParticlePass();
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  void Draw(const CameraPass& pass, const PassPlan& plan, const PassContext& context) const;

 private:
  GLuint vao_ = 0, cornerVbo_ = 0, vbo_ = 0;
};

}  // namespace view
