// Frame cost of the desktop renderer in software GL at 720 x 1280, three paths measured frame by
// frame in turn (so machine load falls on all three alike):
//   play_at_rest - a draw list shaped like the play scene: 87 lit, shadowed instances of 29 meshes
//                  (a few hundred triangles each) on a floor (drawn from its bake), 10 UI images and 6 texts; nothing
//                  moves, so the shadow map is kept from the frame before;
//   play_moving  - the same with one item moving every frame, so the shadow map is redrawn;
//   bare_draw    - the same meshes and transforms drawn with one minimal shader, one draw call per
//                  object, no shadows, no UI: the floor under what any renderer must pay.
// Each frame ends with glFinish so the time covers the rasteriser's work, not just the queueing.
// Prints the medians, their ratios to the bare draw and the peak resident memory.
//
//   cmake --build <build> --target bench_render && <build>/bench/bench_render
// (with no display it runs on SDL's offscreen driver by itself)
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/view/render/PrimitiveMeshes.h"
#include "bench/Timing.h"
#include "app/view/render/BareDraw.h"
#include "app/view/render/Renderer.h"
#include "app/view/render/ShaderProgram.h"
#include "app/desktop/window/Window.h"
#include "engine/core/Log.h"

using namespace view;
using desktop::Window;
using desktop::WindowConfig;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kMeshKinds = 29;
constexpr int kInstances = 87;

std::vector<MeshData> MakeMeshes() {
  std::vector<MeshData> meshes;
  for (int i = 0; i < kMeshKinds; ++i) {
    const float s = 0.8f + 0.05f * float(i % 5);
    switch (i % 5) {
      case 0: meshes.push_back(PrimitiveMeshes::RoundedBox({s, s * 0.9f, s * 1.1f}, 0.18f, 2 + i % 2)); break;
      case 1: meshes.push_back(PrimitiveMeshes::Sphere(s * 0.5f, 10 + i % 4, 18 + i % 6)); break;
      case 2: meshes.push_back(PrimitiveMeshes::Torus(s * 0.38f, s * 0.15f, 18 + i % 5, 10)); break;
      case 3: meshes.push_back(PrimitiveMeshes::Cylinder(s * 0.45f, s, 48 + i % 8)); break;
      default: meshes.push_back(PrimitiveMeshes::RoundedBox({s * 0.6f, s * 0.6f, s * 1.3f}, 0.25f, 2)); break;
    }
  }
  return meshes;
}

// Deterministic scatter of three of each kind over the tray.
std::vector<glm::mat4> MakeTransforms() {
  std::vector<glm::mat4> out;
  uint32_t state = 7u;
  auto rnd = [&state]() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  };
  for (int i = 0; i < kInstances; ++i) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {rnd() * 5.4f - 2.7f, 0.45f + rnd() * 0.8f, rnd() * 8.4f - 3.6f});
    m = glm::rotate(m, rnd() * 6.28f, glm::normalize(glm::vec3(rnd() - 0.5f, 1.0f, rnd() - 0.5f)));
    out.push_back(m);
  }
  return out;
}

struct Bench {
  engine::Log log;
  std::unique_ptr<Window> window;
  // One renderer per play path: each keeps its own shadow map, as a game with one list would.
  std::unique_ptr<Renderer> renderer, movingRenderer;
  DrawList list, movingList;
  // Bare path.
  std::unique_ptr<BareDraw> bare;
  std::vector<BareInstance> bareInstances;
  std::vector<int> meshOf;  // per instance, floor last
  std::vector<glm::mat4> models;
  std::vector<glm::vec3> colours;
  glm::mat4 viewProjection{1.0f};
  std::vector<double> playMs, movingMs, bareMs;  // per frame, ms
};

Bench* g = nullptr;

std::vector<MeshData> AllMeshes() {
  std::vector<MeshData> meshes = MakeMeshes();
  meshes.push_back(PrimitiveMeshes::Floor(30.0f));
  return meshes;
}

bool BuildList(Renderer& r, DrawList& list) {
  std::vector<MeshHandle> handles;
  for (const MeshData& m : AllMeshes()) {
    handles.push_back(r.UploadMesh(m));
    if (!handles.back().Valid()) return false;
  }
  if (g->models.empty()) {
    g->models = MakeTransforms();
    for (int i = 0; i < kInstances; ++i) {
      g->meshOf.push_back(i % kMeshKinds);
      g->colours.push_back(glm::vec3(0.4f + 0.6f * std::fmod(i * 0.37f, 1.0f),
                                     0.5f + 0.5f * std::fmod(i * 0.61f, 1.0f),
                                     0.3f + 0.7f * std::fmod(i * 0.23f, 1.0f)));
    }
    g->meshOf.push_back(kMeshKinds);
    g->models.push_back(glm::mat4(1.0f));
    g->colours.push_back({0.95f, 0.88f, 0.75f});
  }

  CameraPass& pass = list.AddCamera();
  pass.view = glm::lookAt(glm::vec3(0.0f, 15.0f, 6.2f), glm::vec3(0.0f, 0.0f, 0.9f), glm::vec3(0, 1, 0));
  pass.projection = glm::perspective(glm::radians(40.0f), kCanvasWidth / kCanvasHeight, 0.5f, 60.0f);
  pass.clearColour = {0.3f, 0.55f, 0.75f, 1.0f};
  pass.lighting.shadowRadius = 7.5f;
  for (size_t i = 0; i < g->models.size(); ++i) {
    Instance inst;
    inst.mesh = handles[size_t(g->meshOf[i])];
    inst.model = g->models[i];
    inst.colour = g->colours[i];
    inst.castsShadow = g->meshOf[i] != kMeshKinds;
    inst.floor = g->meshOf[i] == kMeshKinds;
    pass.instances.push_back(inst);
  }
  g->viewProjection = pass.projection * pass.view;

  const SpriteKind icons[] = {SpriteKind::Pause, SpriteKind::Clock, SpriteKind::Pencil, SpriteKind::Eraser,
                              SpriteKind::Shuffle, SpriteKind::Coin, SpriteKind::Star};
  UiImage bar;
  bar.rect = {40, 50, 1000, 150};
  bar.colour = {0.24f, 0.35f, 0.5f, 0.92f};
  bar.texture = r.Sprite(SpriteKind::RoundedPanel);
  bar.sliceBorder = SpriteFactory::SliceBorder(SpriteKind::RoundedPanel);
  list.AddImage(bar);
  UiImage tiles = bar;
  tiles.rect = {30, 1440, 1020, 200};
  list.AddImage(tiles);
  UiImage progress = bar;
  progress.rect = {148, 236, 784, 32};
  progress.fill = FillMode::HorizontalLeft;
  progress.fillAmount = 0.6f;
  list.AddImage(progress);
  for (int i = 0; i < 7; ++i) {
    UiImage icon;
    icon.rect = {60.0f + float(i) * 140.0f, 1700.0f, 120.0f, 120.0f};
    icon.texture = r.Sprite(icons[i]);
    if (i == 1) {
      icon.fill = FillMode::Radial360;
      icon.fillAmount = 0.7f;
    }
    list.AddImage(icon);
  }
  const char* texts[] = {"Level 12", "05:00", "组合 x3", "1", "2", "3"};
  for (int i = 0; i < 6; ++i) {
    UiText t;
    t.text = texts[i];
    t.size = i == 2 ? 110.0f : 56.0f;
    t.rect = {80.0f + float(i % 3) * 300.0f, i < 3 ? 70.0f : 1660.0f, 300.0f, 110.0f};
    if (i == 2) t.rect = {240, 700, 600, 150};
    t.bold = true;
    list.AddText(t);
  }
  return true;
}

bool SetupBare();

bool Setup() {
  g = new Bench;
  g->log.SetStderr(true);
  WindowConfig config;
  config.width = kWidth;
  config.height = kHeight;
  config.hidden = true;
  config.vsync = false;
  config.resizable = false;
  g->window = Window::Create(config, g->log);
  if (!g->window) return false;
  g->renderer = Renderer::Create(g->log);
  g->movingRenderer = Renderer::Create(g->log);
  if (!g->renderer || !g->movingRenderer) return false;
  if (!BuildList(*g->renderer, g->list) || !BuildList(*g->movingRenderer, g->movingList)) return false;
  return SetupBare();
}

// The bare path: the same vertex data drawn with one plain shader.
bool SetupBare() {
  g->bare = BareDraw::Create(g->renderer->Dialect(), g->log);
  if (!g->bare) return false;
  for (const MeshData& m : AllMeshes()) g->bare->AddMesh(m.positions, m.normals, m.indices);
  for (size_t i = 0; i < g->models.size(); ++i) g->bareInstances.push_back({g->meshOf[i], g->models[i], g->colours[i]});
  return true;
}

void DrawBare() { g->bare->Draw(g->window->GetLetterbox(), g->viewProjection, g->bareInstances); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One iteration draws a frame of each path in turn; the reported time is the moving play frame.
void BM_Frames(benchmark::State& state) {
  Instance& mover = g->movingList.cameras[0].instances[5];
  const glm::mat4 home = mover.model;
  int tick = 0;
  auto frame = [&](int path) {
    if (path == 0) {
      g->renderer->Render(g->list, g->window->GetLetterbox());
    } else if (path == 1) {
      mover.model = glm::translate(home, {0.4f * std::sin(0.1f * float(++tick)), 0.0f, 0.0f});
      g->movingRenderer->Render(g->movingList, g->window->GetLetterbox());
    } else {
      DrawBare();
    }
    glFinish();
  };
  for (int path = 0; path < 3; ++path) frame(path);  // warm: shader variants, sprites, glyphs
  for (auto _ : state) {
    std::vector<double>* samples[] = {&g->playMs, &g->movingMs, &g->bareMs};
    double moving = 0.0;
    for (int path = 0; path < 3; ++path) {
      const auto start = std::chrono::steady_clock::now();
      frame(path);
      const double s = Seconds(start);
      samples[path]->push_back(s * 1e3);
      if (path == 1) moving = s;
    }
    state.SetIterationTime(moving);
  }
  const double bare = Median(g->bareMs);
  state.counters["at_rest_ms"] = Median(g->playMs);
  state.counters["moving_ms"] = Median(g->movingMs);
  state.counters["bare_ms"] = bare;
  state.counters["triangles"] = g->movingRenderer->Stats().triangles;
  state.counters["draw_calls"] = g->movingRenderer->Stats().drawCalls;
}

BENCHMARK(BM_Frames)->Name("frames_720x1280")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
  // The software rasteriser frees and re-takes large buffers every frame; without these glibc
  // hands them back to the system and pays page faults for them again, and frame times then
  // swing with unrelated allocations. Applies to every path alike.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Setup()) {
    std::fprintf(stderr, "bench_render: no GL context or renderer on this machine\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double rest = Median(g->playMs), moving = Median(g->movingMs), bare = Median(g->bareMs);
  std::printf("\nframe at %d x %d on %s (%s driver), %zu frames per path\n", kWidth, kHeight,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), g->window->VideoDriver().c_str(),
              g->bareMs.size());
  std::printf("  play_at_rest median %6.2f ms  (%.2f x bare)\n", rest, bare > 0 ? rest / bare : 0.0);
  std::printf("  play_moving  median %6.2f ms  (%.2f x bare)\n", moving, bare > 0 ? moving / bare : 0.0);
  std::printf("  bare_draw    median %6.2f ms\n", bare);
  std::printf("  goal: play within 1.3 x bare\n");
  std::printf("  peak resident memory %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
  std::printf("cores: %s\n", bench::Cores().c_str());
  std::printf("reproduce: cmake --build <build> --target bench_render && <build>/bench/bench_render\n");
  return 0;
}
