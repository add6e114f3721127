// The plainest way to draw a set of meshes: one simple shader, one draw call an instance, no
// shadows, outlines, effects or UI. The yardstick the renderer's frame time is measured against.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/view/render/ShaderProgram.h"
#include "app/view/render/ShaderSource.h"
#include "app/view/Letterbox.h"

namespace engine {
class Log;
}

namespace view {

struct BareInstance {
  int mesh = 0;
  glm::mat4 model{1.f};
  glm::vec3 colour{1.f};
};

class BareDraw {
 public:
  // Null, after a log line, when the shader does not build.
  static std::unique_ptr<BareDraw> Create(ShaderDialect dialect, engine::Log& log);
  ~BareDraw();
  BareDraw(const BareDraw&) = delete;
  BareDraw& operator=(const BareDraw&) = delete;

  int AddMesh(std::span<const glm::vec3> positions, std::span<const glm::vec3> normals,
              std::span<const uint32_t> indices);
  void Draw(const Letterbox& letterbox, const glm::mat4& viewProjection, std::span<const BareInstance> instances);

 private:
  BareDraw() = default;
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
  };
  ShaderProgram program_;
  std::vector<Mesh> meshes_;
};

}  // namespace view
