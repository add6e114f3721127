// The renderer's shaders in their GLES 3.0 form: compiled by the reference compiler when it is
// installed, and built and drawn with for real on a GLES 3.0 context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "app/view/render/PrimitiveMeshes.h"
#include "app/view/render/ShaderSource.h"

using namespace view;
using desktop::Window;
using desktop::WindowConfig;

namespace {

// Looks in two fixed directories, not along PATH, and returns an empty path when neither has the
// tool; the test below turns that into a skip.
std::filesystem::path FindGlslang() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
    const std::filesystem::path p = std::filesystem::path(dir) / "glslangValidator";
    if (std::filesystem::exists(p)) return p;
  }
  return {};
}

// Each program is written out as four files, two dialects times two stages, and each file is
// compiled on its own, so a failure names the exact dialect and stage.
TEST(ShaderSource, EveryProgramCompilesAsGlsl330AndGlslEs300) {
  const std::filesystem::path glslang = FindGlslang();
  if (glslang.empty()) GTEST_SKIP() << "glslangValidator not installed (Debian package glslang-tools)";
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "trinket_shaders";
  std::filesystem::create_directories(dir);
  for (const ShaderProgramSource& program : ShaderSource::Programs()) {
    for (ShaderDialect dialect : {ShaderDialect::Gl33Core, ShaderDialect::Gles30}) {
      for (ShaderStage stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
        const bool es = dialect == ShaderDialect::Gles30;
        // The stage suffix has to come last, because glslangValidator tells the stage from it: a
        // vertex shader for GLES ends in ".es.vert".
        const std::filesystem::path file =
            dir / (std::string(program.name) + (es ? ".es" : ".gl") + (stage == ShaderStage::Vertex ? ".vert" : ".frag"));
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before the compiler reads it.
        std::ofstream(file) << ShaderSource::StageText(program, dialect, stage);
        // Both output streams go to a log beside the shader, which is read back so that a failure
        // shows the compiler's own messages.
        const std::string command = glslang.string() + " " + file.string() + " > " + file.string() + ".log 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream logFile(file.string() + ".log");
        const std::string output((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << file.filename() << ":\n" << output;
      }
    }
  }
}

class GlesContext : public rendertest::RenderFixture {
 protected:
  GlesContext() : RenderFixture(true) {}
};

TEST_F(GlesContext, RendererBuildsItsEsShadersAndDraws) {
  // Checked first, since on a desktop dialect the rest of the test would pass without touching the
  // ES shaders.
  ASSERT_EQ(renderer_->Dialect(), ShaderDialect::Gles30);
  const MeshHandle box = renderer_->UploadMesh(PrimitiveMeshes::Box({1.0f, 1.0f, 1.0f}));
  DrawList list;
  CameraPass& pass = list.AddCamera();
  pass.view = glm::lookAt(glm::vec3(0.0f, 2.0f, 5.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
  pass.projection = glm::perspective(glm::radians(45.0f), kCanvasWidth / kCanvasHeight, 0.1f, 50.0f);
  pass.clearColour = {0.0f, 0.0f, 0.0f, 1.0f};
  pass.instances.push_back({box, glm::mat4(1.0f), {1.0f, 0.0f, 0.0f}, 1.0f, {{1.0f, 1.0f, 1.0f, 1.0f}, 8.0f}, true});
  Particle spark;
  // The spark lies in front of the box but projects about a quarter of the picture height below
  // the centre, so its green stays away from the pixel sampled later.
  spark.position = {0.0f, 0.0f, 2.0f};
  spark.size = 0.2f;
  spark.colour = {0.0f, 1.0f, 0.0f, 1.0f};
  pass.particles.push_back(spark);
  UiText text;
  text.text = "组合 x3";
  text.rect = {0.0f, 0.0f, 1080.0f, 300.0f};
  list.AddText(text);
  const Image frame = Draw(list);
  EXPECT_EQ(rendertest::ErrorCount(log_), 0) << rendertest::CapturedLog(log_);
  // A pixel just below the middle lies on the red box, so it must be clearly red with little
  // green.
  const glm::u8vec4 centre = frame.At(kWidth / 2, kHeight / 2 + 20);
  EXPECT_GT(centre.r, 60);
  EXPECT_LT(centre.g, 40);
  int textInk = 0;
  // The text rect is 300 of 1920 canvas units high, and this is the same share of the picture's
  // rows. The clear colour is black and the box stays below this band, so bright pixels here are
  // ink.
  for (int y = 0; y < kHeight * 300 / 1920; ++y) {
    for (int x = 0; x < kWidth; ++x) textInk += frame.At(x, y).r > 128;
  }
  EXPECT_GT(textInk, 50);
}

}  // namespace
