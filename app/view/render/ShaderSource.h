// The renderer's GLSL, written once in the subset that GLSL 3.30 core and GLSL ES 3.00 share.
// The dialect's prologue (version line, precision defaults) goes in front of a body; nothing
// else differs between the two. Never compiles anything: that is ShaderProgram's job.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace view {

enum class ShaderDialect { Gl33Core, Gles30 };
enum class ShaderStage { Vertex, Fragment };

struct ShaderProgramSource {
  const char* name;
  const char* vertex;    // body without prologue
  const char* fragment;  // body without prologue
  const char* defines = nullptr;  // lines after the prologue that pick a variant of the bodies
};

class ShaderSource {
 public:
  static std::string Prologue(ShaderDialect dialect, ShaderStage stage);
  static std::string Compose(ShaderDialect dialect, ShaderStage stage, std::string_view body);
  // The full text of one stage of a program: prologue, the program's defines, the body.
  static std::string StageText(const ShaderProgramSource& program, ShaderDialect dialect, ShaderStage stage);

  // Every program the renderer builds, by name: "lit", "lit_shadowed", "depth", "outline",
  // "particle", "ui".
  static std::span<const ShaderProgramSource> Programs();
  static const ShaderProgramSource& Program(std::string_view name);
};

}  // namespace view
