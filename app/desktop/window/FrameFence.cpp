#include "app/desktop/window/FrameFence.h"

#include <epoxy/gl.h>

namespace desktop {
namespace {

constexpr GLuint64 kSliceNs = 100'000'000;  // a wait in slices, so a lost context cannot hang us for good
constexpr int kMaxSlices = 50;

}  // namespace

FrameFence::~FrameFence() {
  if (fence_) glDeleteSync(static_cast<GLsync>(fence_));
}

void FrameFence::Mark() {
  if (fence_) glDeleteSync(static_cast<GLsync>(fence_));
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void FrameFence::Await() {
  if (!fence_) return;
  const GLsync sync = static_cast<GLsync>(fence_);
  // The flush bit sends the fence itself on, else the wait could outlast every frame.
  for (int i = 0; i < kMaxSlices; ++i) {
    const GLenum result = glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, kSliceNs);
    if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED || result == GL_WAIT_FAILED) break;
  }
  glDeleteSync(sync);
  fence_ = nullptr;
}

}  // namespace desktop
