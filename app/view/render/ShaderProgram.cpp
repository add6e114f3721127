/*
 * Compiles a vertex and a fragment stage, links them and owns the resulting program, whose id
 * stays 0 unless every step succeeds. Uniform locations are looked up by name on first use and
 * then served from a map that moves along with the program.
 */
#include "app/view/render/ShaderProgram.h"

#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"

namespace view {

GLuint ShaderProgram::CompileStage(GLenum stage, const std::string& text, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const char* src = text.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The length reported by GL includes the final zero and is 0 when there is no log; a buffer of
  // at least one zeroed char makes the error an empty string in that case.
  std::vector<char> info(size_t(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, GLsizei(info.size()), nullptr, info.data());
  error = info.data();
  glDeleteShader(shader);
  return 0;
}

ShaderProgram::ShaderProgram(const ShaderProgramSource& source, ShaderDialect dialect, engine::Log& log) {
  std::string error;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, ShaderSource::StageText(source, dialect, ShaderStage::Vertex), error);
  if (!vs) {
    log.Error(std::string("shader '") + source.name + "' vertex stage: " + error);
    return;
  }
  GLuint fs =
      CompileStage(GL_FRAGMENT_SHADER, ShaderSource::StageText(source, dialect, ShaderStage::Fragment), error);
  // The vertex stage already exists here and would leak without this delete.
  if (!fs) {
    glDeleteShader(vs);
    log.Error(std::string("shader '") + source.name + "' fragment stage: " + error);
    return;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached stages live as long as the program; detached, the driver frees their compiled text.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char info[2048] = {0};
    glGetProgramInfoLog(program, sizeof info, nullptr, info);
    log.Error(std::string("shader '") + source.name + "' link: " + info);
    glDeleteProgram(program);
    return;
  }
  // Set only after a successful link, so Valid() is false after any failure.
  program_ = program;
}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

// Leaving 0 behind keeps the other object's destructor from deleting the program a second time.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)), uniforms_(std::move(other.uniforms_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  // Without this check a self-move would delete the program it is meant to keep.
  if (this != &other) {
    if (program_) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
    uniforms_ = std::move(other.uniforms_);
  }
  return *this;
}

GLint ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_, name);
  // A location of -1 is stored too, so an absent name is asked for only once.
  uniforms_.emplace(name, location);
  return location;
}

// glUniform writes to the program in use, while the location comes from this one, so Use() must be
// called first. That holds for each Set overload.
void ShaderProgram::Set(const char* name, const glm::vec2& v) { glUniform2fv(Uniform(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, const glm::vec3& v) { glUniform3fv(Uniform(name), 1, glm::value_ptr(v)); }
void ShaderProgram::Set(const char* name, const glm::vec4& v) { glUniform4fv(Uniform(name), 1, glm::value_ptr(v)); }
// glm stores matrices by column as GL expects, hence no transpose.
void ShaderProgram::Set(const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace view
