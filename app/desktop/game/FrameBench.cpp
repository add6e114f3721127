#include "app/desktop/game/FrameBench.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "app/view/SceneDrawer.h"
#include "app/view/render/BareDraw.h"
#include "app/view/render/Renderer.h"
#include "app/desktop/window/Window.h"
#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "engine/mesh/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshRenderer.h"
#include "game/GameStatics.h"
#include "game/core/GameManager.h"

namespace desktop {
namespace {

constexpr int kWantedKinds = 29;

engine::EngineOptions Options(uint64_t seed) {
  engine::EngineOptions options;
  options.seed = seed;
  options.logToStderr = false;
  options.platform.screen = engine::ScreenSize{1080, 1920};
  return options;
}

// Boots the game on a generated level and presses play; true when the level has `kinds` kinds.
bool StartGeneratedLevel(engine::Engine& engine) {
  engine.GetSettings().SetInt("SavedLevel", 30);
  engine.Boot(0);
  const auto play = engine::Button::FindBound(engine.CurrentScene(), "PlayButton");
  if (play.empty()) return false;
  engine.GetInput().PushClickOn(play.front());
  engine.Frame(engine::kFixedFrameSeconds);
  engine.Frame(engine::kFixedFrameSeconds);
  return GameManager::instance && GameManager::instance->CurrentLevel().itemNo == kWantedKinds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int RunFrameBench(int width, int height) {
  uint64_t seed = 0;
  for (uint64_t s = 1; s < 500 && !seed; ++s) {
    game::ResetStatics();
    engine::Engine probe(content::GameScenes(), Options(s));
    if (StartGeneratedLevel(probe)) seed = s;
  }
  if (!seed) {
    std::fprintf(stderr, "bench: no seed below 500 gives a level with %d item kinds\n", kWantedKinds);
    return 1;
  }
  game::ResetStatics();
  engine::Engine engine(content::GameScenes(), Options(seed));

  WindowConfig config;
  config.width = width;
  config.height = height;
  config.vsync = false;
  config.resizable = false;
  std::unique_ptr<Window> window = Window::Create(config, engine.GetLog());
  if (!window) return 1;
  std::unique_ptr<view::Renderer> renderer = view::Renderer::Create(engine.GetLog());
  std::unique_ptr<view::BareDraw> bare = renderer ? view::BareDraw::Create(renderer->Dialect(), engine.GetLog()) : nullptr;
  if (!renderer || !bare) return 1;
  if (!StartGeneratedLevel(engine)) return 1;
  for (int i = 0; i < 600; ++i) engine.Frame(engine::kFixedFrameSeconds);  // the heap settles

  view::SceneDrawer drawer(*renderer);
  view::DrawList list;
  std::unordered_map<const engine::Mesh*, int> bareMeshes;
  std::vector<view::BareInstance> bareInstances;
  std::vector<double> ours, plain;
  auto now = [] { return std::chrono::steady_clock::now(); };
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };

  for (int i = 0; i < 360; ++i) {
    const auto t0 = now();
    engine.Frame(engine::kFixedFrameSeconds);
    drawer.Build(engine, list);
    renderer->Render(list, window->GetLetterbox());
    glFinish();
    const auto t1 = now();

    // The same meshes at the same places, from the scene, through one plain shader.
    bareInstances.clear();
    const engine::Camera* camera = engine::Camera::Main(engine.CurrentScene());
    for (const auto& o : engine.CurrentScene().Objects()) {
      const auto* r = o->GetComponent<engine::MeshRenderer>();
      if (!r || o->IsTemplate() || !r->IsDrawn()) continue;
      auto [it, fresh] = bareMeshes.try_emplace(r->mesh.get(), 0);
      if (fresh) it->second = bare->AddMesh(r->mesh->positions, r->mesh->normals, r->mesh->indices);
      bareInstances.push_back({it->second, o->LocalToWorld(), glm::vec3(r->mesh->baseColor)});
    }
    bare->Draw(window->GetLetterbox(), camera->ProjectionMatrix(camera->Aspect()) * camera->ViewMatrix(), bareInstances);
    glFinish();
    const auto t2 = now();
    if (i >= 60) {  // first frames warm shaders, glyphs and sprites
      ours.push_back(ms(t0, t1));
      plain.push_back(ms(t1, t2));
    }
    window->Present();
  }

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double a = Median(ours), b = Median(plain);
  std::printf("bench: play scene, level %d with %d item kinds (seed %llu), %zu objects drawn, %dx%d, %s\n",
              GameManager::levelNo, kWantedKinds, static_cast<unsigned long long>(seed), bareInstances.size(), width,
              height, window->VideoDriver().c_str());
  std::printf("bench: our frame (engine + draw list + render) median %.2f ms; bare draw median %.2f ms; ratio %.2f "
              "(goal <= 1.5)\n",
              a, b, b > 0 ? a / b : 0.0);
  std::printf("bench: peak resident memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("reproduce: build/app/desktop/trinket --bench [--window 720x1280]\n");
  return 0;
}

}  // namespace desktop
