// The memory yardstick for the desktop game: the same meshes at the same places, drawn the plainest
// way, by a process that holds nothing else. Two steps, so the measured one never runs the game:
//   bench_bare_draw --capture FILE [--seed N] [--level L] [--frames N]
//     plays the level headless until the heap settles, writes its drawn meshes and poses to FILE;
//   bench_bare_draw --draw FILE [--size WxH] [--frames N] [--out PNG]
//     opens a window and draws FILE's meshes through one plain shader, one frame in flight; with
//     --out, the last frame goes to a PNG, to see that it drew the heap.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "app/desktop/game/BareScene.h"
#include "app/desktop/window/FrameFence.h"
#include "app/desktop/window/Window.h"
#include "app/view/render/BareDraw.h"
#include "app/view/render/Image.h"
#include "app/view/render/PngWriter.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/view/Camera.h"
#include "game/GameStatics.h"
#include "game/core/GameManager.h"

namespace {

// The capture is a scratch file between the two steps of one build (raw structs, this machine's
// byte order), not a format to keep; the magic and the bounds checks turn away anything else.
constexpr uint32_t kMagic = 0x54424431;  // "TBD1"

struct Capture {
  struct Mesh {
    std::vector<glm::vec3> positions, normals;
    std::vector<uint32_t> indices;
  };
  std::vector<Mesh> meshes;
  std::vector<view::BareInstance> instances;
  glm::mat4 viewProjection{1.0f};
};

template <typename T>
void Put(std::ofstream& out, const std::vector<T>& v) {
  const uint32_t n = uint32_t(v.size());
  out.write(reinterpret_cast<const char*>(&n), sizeof n);
  out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(n * sizeof(T)));
}

template <typename T>
bool Take(std::ifstream& in, std::vector<T>& v) {
  uint32_t n = 0;
  if (!in.read(reinterpret_cast<char*>(&n), sizeof n) || n > (1u << 26)) return false;
  v.resize(n);
  return bool(in.read(reinterpret_cast<char*>(v.data()), std::streamsize(n * sizeof(T))));
}

bool Write(const std::string& path, const Capture& c) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&kMagic), sizeof kMagic);
  out.write(reinterpret_cast<const char*>(&c.viewProjection), sizeof c.viewProjection);
  const uint32_t meshes = uint32_t(c.meshes.size());
  out.write(reinterpret_cast<const char*>(&meshes), sizeof meshes);
  for (const auto& m : c.meshes) {
    Put(out, m.positions);
    Put(out, m.normals);
    Put(out, m.indices);
  }
  Put(out, c.instances);
  return bool(out);
}

bool Read(const std::string& path, Capture& c) {
  std::ifstream in(path, std::ios::binary);
  uint32_t magic = 0, meshes = 0;
  if (!in.read(reinterpret_cast<char*>(&magic), sizeof magic) || magic != kMagic) return false;
  if (!in.read(reinterpret_cast<char*>(&c.viewProjection), sizeof c.viewProjection)) return false;
  if (!in.read(reinterpret_cast<char*>(&meshes), sizeof meshes) || meshes > 4096) return false;
  c.meshes.resize(meshes);
  for (auto& m : c.meshes) {
    if (!Take(in, m.positions) || !Take(in, m.normals) || !Take(in, m.indices)) return false;
    if (m.normals.size() != m.positions.size()) return false;
    for (uint32_t i : m.indices)
      if (i >= m.positions.size()) return false;
  }
  if (!Take(in, c.instances)) return false;
  for (const auto& i : c.instances)
    if (i.mesh < 0 || size_t(i.mesh) >= c.meshes.size()) return false;
  return true;
}

// The level as the game plays it: stored at `level`, how-to pages seen, play pressed, then left to settle.
int CaptureLevel(const std::string& path, uint64_t seed, int level, int frames) {
  game::ResetStatics();
  engine::Engine engine(content::GameScenes(), desktop::BareSceneOptions(seed));
  if (!desktop::StartStoredLevel(engine, level)) {
    std::fprintf(stderr, "bare draw: level %d did not start\n", level);
    return 1;
  }
  for (int i = 0; i < frames; ++i) engine.Frame(engine::kFixedFrameSeconds);
  const engine::Camera* camera = engine::Camera::Main(engine.CurrentScene());
  if (!GameManager::instance || !camera) {
    std::fprintf(stderr, "bare draw: level %d ended or has no camera\n", level);
    return 1;
  }
  Capture c;
  c.viewProjection = camera->ProjectionMatrix(camera->Aspect()) * camera->ViewMatrix();
  std::unordered_map<const engine::Mesh*, int> index;
  desktop::CollectBareInstances(
      engine.CurrentScene(), index,
      [&c](const engine::Mesh& m) {
        c.meshes.push_back({m.positions, m.normals, m.indices});
        return int(c.meshes.size()) - 1;
      },
      c.instances);
  const int kinds = GameManager::instance->CurrentLevel().itemNo;
  game::ResetStatics();
  size_t triangles = 0;
  for (const auto& i : c.instances) triangles += c.meshes[size_t(i.mesh)].indices.size() / 3;
  if (!Write(path, c)) {
    std::fprintf(stderr, "bare draw: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("bare draw: captured level %d (seed %llu, %d kinds): %zu meshes, %zu instances, %zu triangles -> %s\n",
              level, static_cast<unsigned long long>(seed), kinds, c.meshes.size(), c.instances.size(), triangles,
              path.c_str());
  return 0;
}

int DrawCapture(const std::string& path, int width, int height, int frames, const std::string& png) {
  Capture c;
  if (!Read(path, c)) {
    std::fprintf(stderr, "bare draw: %s is not a capture from --capture\n", path.c_str());
    return 1;
  }
  engine::Log log;
  desktop::WindowConfig config;
  config.title = "Trinket bare draw";
  config.width = width;
  config.height = height;
  config.vsync = false;
  auto window = desktop::Window::Create(config, log);
  if (!window) return 1;
  const auto dialect = epoxy_is_desktop_gl() ? view::ShaderDialect::Gl33Core : view::ShaderDialect::Gles30;
  auto bare = view::BareDraw::Create(dialect, log);
  if (!bare) return 1;
  for (const auto& m : c.meshes) bare->AddMesh(m.positions, m.normals, m.indices);
  c.meshes = {};  // the driver has its copy; a program that only draws keeps none
  desktop::FrameFence fence;
  for (int f = 0; f < frames; ++f) {
    fence.Await();
    bare->Draw(window->GetLetterbox(), c.viewProjection, c.instances);
    window->Present();
    fence.Mark();
  }
  fence.Await();
  if (!png.empty()) {
    const glm::ivec2 size = window->DrawableSize();
    view::Image shot(size.x, size.y);
    bare->Draw(window->GetLetterbox(), c.viewProjection, c.instances);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, shot.Pixels().data());
    shot.FlipVertically();
    if (!view::PngWriter::Write(png, shot, log)) return 1;
  }
  std::printf("bare draw: drew %zu instances for %d frames at %dx%d\n", c.instances.size(), frames, width, height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string capture, draw, png;
  uint64_t seed = 15;
  int level = 30, frames = -1, width = 540, height = 960;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--capture") && more) capture = argv[++i];
    else if (!std::strcmp(argv[i], "--draw") && more) draw = argv[++i];
    else if (!std::strcmp(argv[i], "--seed") && more) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--level") && more) level = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--frames") && more) frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--out") && more) png = argv[++i];
    else if (!std::strcmp(argv[i], "--size") && more) std::sscanf(argv[++i], "%dx%d", &width, &height);
    else bad = true;
  }
  if (bad || capture.empty() == draw.empty() || width <= 0 || height <= 0) {
    std::fprintf(stderr,
                 "usage: %s --capture FILE [--seed N] [--level L] [--frames N]\n"
                 "       %s --draw FILE [--size WxH] [--frames N] [--out PNG]\n",
                 argv[0], argv[0]);
    return 2;
  }
  if (!capture.empty()) return CaptureLevel(capture, seed, level, frames < 0 ? 900 : frames);
  return DrawCapture(draw, width, height, frames < 0 ? 300 : frames, png);
}
