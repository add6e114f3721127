/*
 * Refills one vertex buffer with a pass's slots, then draws batches as ranges of it. Upload must
 * come before the draws that use its slots, since it replaces the whole contents.
 */
#include "app/view/render/InstanceBuffer.h"

namespace view {

void InstanceBuffer::Upload(std::span<const InstanceSlot> slots) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(slots.size() * sizeof(InstanceSlot)), slots.data(), GL_STREAM_DRAW);
}

void InstanceBuffer::Draw(const GpuMesh& mesh, const Batch& batch, bool shadowProxy, FrameStats& stats) const {
  glBindVertexArray(shadowProxy ? mesh.shadowVao : mesh.vao);
  // Attributes 4..7: the model matrix's columns; 8: the tint.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t stride = sizeof(InstanceSlot);
  // A batch's first slot is reached by moving the attribute pointers, as the draw call takes no
  // base instance. With 80-byte slots, first = 3 puts the matrix at byte 240 and the tint at 304.
  const size_t base = batch.first * stride;
  for (int i = 0; i < 4; ++i) {
    glVertexAttribPointer(GLuint(4 + i), 4, GL_FLOAT, GL_FALSE, GLsizei(stride),
                          reinterpret_cast<const void*>(base + size_t(i) * 16));
  }
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(base + 64));
  const GLsizei count = shadowProxy ? mesh.shadowIndexCount : mesh.indexCount;
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, GLsizei(batch.count));
  ++stats.drawCalls;
  stats.triangles += int(count / 3) * int(batch.count);
}

}  // namespace view
