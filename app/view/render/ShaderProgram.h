// One linked GL program built from ShaderSource text, with cached uniform locations.
// Needs a current GL context; a compile or link failure is logged with the driver's message and
// gives an invalid program. Never owns more than its one GL program object.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>

#include "app/view/render/ShaderSource.h"

namespace engine {
class Log;
}

namespace view {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgramSource& source, ShaderDialect dialect, engine::Log& log);
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool Valid() const { return program_ != 0; }
  GLuint Id() const { return program_; }
  void Use() const { glUseProgram(program_); }

  // -1 for a uniform the driver optimised away; setting it is then a no-op.
  GLint Uniform(const char* name);
  void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
  void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
  void Set(const char* name, const glm::vec2& v);
  void Set(const char* name, const glm::vec3& v);
  void Set(const char* name, const glm::vec4& v);
  void Set(const char* name, const glm::mat4& m);

  // Compiles one stage; returns 0 and fills `error` on failure. Exposed for shader checks.
  static GLuint CompileStage(GLenum stage, const std::string& text, std::string& error);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace view
