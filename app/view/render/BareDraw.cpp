/*
 * Copies meshes into static GL buffers and draws instances of them straight into the window with
 * one lit shader. Create builds the program, AddMesh returns the index that an instance uses to
 * name its mesh, and Draw sets its own GL state and issues the calls. The GL context must be
 * current for all of these and for the destructor, which deletes the buffers.
 */
#include "app/view/render/BareDraw.h"

namespace view {
namespace {

const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModelViewProjection;
uniform mat4 uModel;
out vec3 vNormal;
void main() {
  vNormal = mat3(uModel) * aNormal;
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
)";

// Light falls from straight above over a floor of 0.4: a face pointing up gets 1.0, one tilted 60
// degrees 0.7, and walls and undersides 0.4.
const char* const kFragment = R"(
in vec3 vNormal;
uniform vec3 uColour;
out vec4 oColour;
void main() {
  oColour = vec4(uColour * (0.4 + 0.6 * max(normalize(vNormal).y, 0.0)), 1.0);
}
)";

}  // namespace

std::unique_ptr<BareDraw> BareDraw::Create(ShaderDialect dialect, engine::Log& log) {
  std::unique_ptr<BareDraw> draw(new BareDraw());
  draw->program_ = ShaderProgram({"bare", kVertex, kFragment, ""}, dialect, log);
  if (!draw->program_.Valid()) return nullptr;
  return draw;
}

BareDraw::~BareDraw() {
  for (Mesh& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
}

int BareDraw::AddMesh(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
                      std::span<const uint32_t> indices) {
  std::vector<float> interleaved;
  interleaved.reserve(positions.size() * 6);
  for (size_t i = 0; i < positions.size(); ++i) {
    // Vertices beyond the end of `normals` get an upward normal, so a mesh without normals still
    // draws.
    const glm::vec3 n = i < normals.size() ? normals[i] : glm::vec3(0.f, 1.f, 0.f);
    interleaved.insert(interleaved.end(), {positions[i].x, positions[i].y, positions[i].z, n.x, n.y, n.z});
  }
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  // The vertex array is bound first because it records the index buffer binding and the attribute
  // layout, which Draw relies on when it binds nothing else.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Each vertex is six floats, 24 bytes, with the normal 12 bytes in.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
  glBindVertexArray(0);
  m.count = GLsizei(indices.size());
  meshes_.push_back(m);
  return static_cast<int>(meshes_.size()) - 1;
}

void BareDraw::Draw(const Letterbox& letterbox, const glm::mat4& viewProjection,
                    std::span<const BareInstance> instances) {
  const PixelRect vp = letterbox.GlViewport();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glClearColor(0.3f, 0.55f, 0.75f, 1.0f);
  // glClear ignores the viewport, so the bars get the clear colour too.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  program_.Use();
  for (const BareInstance& instance : instances) {
    // An instance with an index that AddMesh did not return is skipped.
    if (instance.mesh < 0 || static_cast<size_t>(instance.mesh) >= meshes_.size()) continue;
    const Mesh& m = meshes_[static_cast<size_t>(instance.mesh)];
    program_.Set("uModelViewProjection", viewProjection * instance.model);
    program_.Set("uModel", instance.model);
    program_.Set("uColour", instance.colour);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
}

}  // namespace view
