// The stream buffer of a pass's instance slots, and the one instanced draw call that every mesh
// pass (shadow, opaque, transparent) makes from it. Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <span>

#include "app/view/render/PassContext.h"
#include "app/view/render/PassPlan.h"
#include "app/view/render/ResourceTable.h"

namespace view {

class InstanceBuffer {
 public:
  InstanceBuffer() { glGenBuffers(1, &vbo_); }
  ~InstanceBuffer() { glDeleteBuffers(1, &vbo_); }
  InstanceBuffer(const InstanceBuffer&) = delete;
  InstanceBuffer& operator=(const InstanceBuffer&) = delete;

  void Upload(std::span<const InstanceSlot> slots);
  // The batch's slots of `mesh`, or of its coarse shadow copy.
  void Draw(const GpuMesh& mesh, const Batch& batch, bool shadowProxy, FrameStats& stats) const;

 private:
  GLuint vbo_ = 0;
};

}  // namespace view
