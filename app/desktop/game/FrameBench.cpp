#include "app/desktop/game/FrameBench.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/game/BareScene.h"
#include "app/view/SceneDrawer.h"
#include "app/view/render/BareDraw.h"
#include "app/view/render/Renderer.h"
#include "app/desktop/window/Window.h"
#include "app/driver/PlayArea.h"
#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "engine/mesh/Mesh.h"
#include "engine/view/Camera.h"
#include "game/GameStatics.h"
#include "game/core/GameManager.h"

namespace desktop {
namespace {

// The exact number of kinds a seed must give at kLargestLevel to be chosen; a level with 28 is
// passed over.
constexpr int kWantedKinds = 29;
constexpr int kLargestLevel = 30;

// Boots the game on the largest level and presses play; true when the level has the kinds wanted.
bool StartGeneratedLevel(engine::Engine& engine) {
  return StartStoredLevel(engine, kLargestLevel) && GameManager::instance->CurrentLevel().itemNo == kWantedKinds;
}

// Takes a copy, since it sorts. An even count gives the upper of the two middle values: 1, 2, 3, 4
// gives 3, not 2.5.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// The cores this process may run on, and the software rasteriser's thread count if one is set.
std::string Cores() {
  // A failed call reports 0 cores rather than stopping the run.
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  std::string text = std::to_string(cores) + " core(s)";
  if (const char* threads = std::getenv("LP_NUM_THREADS")) text += std::string(", LP_NUM_THREADS=") + threads;
  return text;
}

struct Case {
  const char* name;
  double ours = 0;
  double drawing = 0;  // our frame without the engine's step: the draw list and the render
  double bare = 0;
  double engine = 0, list = 0, render = 0;  // our frame's parts
  size_t objects = 0;
  // Of the measured frames (every one draws the 3D scene): those that drew the shadow map again,
  // shaded the floor's bake again, or patched the kept UI picture.
  int frames = 0, shadowRedraws = 0, floorBakes = 0, uiPatches = 0;
};

// Frames of the normal loop against a bare draw of the same meshes, alternating frame by frame.
// `moving` taps the nearest tappable object into the bar every 20 frames, so something flies.
class Measure {
 public:
  // Holds references only, so the engine, window and both drawers must outlive it.
  Measure(engine::Engine& engine, Window& window, view::Renderer& renderer, view::BareDraw& bare)
      : engine_(engine), window_(window), renderer_(renderer), bare_(bare), drawer_(renderer) {}

  Case Run(const char* name, int frames, bool moving) {
    Case result{name};
    std::vector<double> ours, drawing, plain, engineMs, listMs, renderMs;
    auto now = [] { return std::chrono::steady_clock::now(); };
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    for (int i = 0; i < frames + kWarmFrames; ++i) {
      if (moving && i % 20 == 0) TapOne();
      const auto t0 = now();
      engine_.Frame(engine::kFixedFrameSeconds);
      const auto tEngine = now();
      drawer_.Build(engine_, list_);
      const auto tList = now();
      renderer_.Render(list_, window_.GetLetterbox());
      glFinish();
      const auto t1 = now();

      // The same meshes at the same places, from the scene, through one plain shader.
      instances_.clear();
      const engine::Camera* camera = engine::Camera::Main(engine_.CurrentScene());
      CollectBareInstances(
          engine_.CurrentScene(), meshes_,
          [this](const engine::Mesh& m) { return bare_.AddMesh(m.positions, m.normals, m.indices); }, instances_);
      bare_.Draw(window_.GetLetterbox(), camera->ProjectionMatrix(camera->Aspect()) * camera->ViewMatrix(), instances_);
      glFinish();
      const auto t2 = now();
      if (i >= kWarmFrames) {  // first frames warm shaders, glyphs and sprites
        ours.push_back(ms(t0, t1));
        drawing.push_back(ms(tEngine, t1));
        plain.push_back(ms(t1, t2));
        engineMs.push_back(ms(t0, tEngine));
        listMs.push_back(ms(tEngine, tList));
        renderMs.push_back(ms(tList, t1));
        const view::FrameStats& stats = renderer_.Stats();
        ++result.frames;
        result.shadowRedraws += stats.shadowMapRedraws > 0;
        result.floorBakes += stats.floorBakes > 0;
        result.uiPatches += stats.uiLayerRedraws > 0;
      }
      window_.Present();
    }
    result.ours = Median(ours);
    result.drawing = Median(drawing);
    result.bare = Median(plain);
    result.engine = Median(engineMs);
    result.list = Median(listMs);
    result.render = Median(renderMs);
    result.objects = instances_.size();
    return result;
  }

 private:
  static constexpr int kWarmFrames = 30;

  // Queues at most one tap, and none when there is no game, no camera or nothing to tap.
  void TapOne() {
    GameManager* gm = GameManager::instance.Get();
    const engine::Camera* camera = engine::Camera::Main(engine_.CurrentScene());
    if (!gm || !camera || gm->tileBar.size() >= 5) return;  // never fill the bar: the level would end
    const auto tappable = driver::PlayArea::Tappable(engine_.CurrentScene(), *gm);
    if (!tappable.empty()) engine_.GetInput().PushTapOn(tappable.front()->Handle());
  }

  engine::Engine& engine_;
  Window& window_;
  view::Renderer& renderer_;
  view::BareDraw& bare_;
  view::SceneDrawer drawer_;
  view::DrawList list_;
  // Keyed by mesh address, which means something only while the engine that owns the scene lives;
  // hence a new Measure for each level.
  std::unordered_map<const engine::Mesh*, int> meshes_;
  std::vector<view::BareInstance> instances_;
};

}  // namespace

int RunFrameBench(int width, int height) {
  uint64_t seed = 0;
  for (uint64_t s = 1; s < 500 && !seed; ++s) {
    game::ResetStatics();
    engine::Engine probe(content::GameScenes(), BareSceneOptions(s));
    if (StartGeneratedLevel(probe)) seed = s;
  }
  if (!seed) {
    std::fprintf(stderr, "bench: no seed below 500 gives a level with %d item kinds\n", kWantedKinds);
    return 1;
  }
  engine::Log log;
  WindowConfig config;
  config.width = width;
  config.height = height;
  config.vsync = false;
  config.resizable = false;
  std::unique_ptr<Window> window = Window::Create(config, log);
  if (!window) return 1;
  std::unique_ptr<view::Renderer> renderer = view::Renderer::Create(log);
  std::unique_ptr<view::BareDraw> bare = renderer ? view::BareDraw::Create(renderer->Dialect(), log) : nullptr;
  if (!renderer || !bare) return 1;

  std::vector<Case> cases;
  for (const int level : {kLargestLevel, 0}) {
    game::ResetStatics();
    engine::Engine engine(content::GameScenes(), BareSceneOptions(level == kLargestLevel ? seed : 1));
    if (level == kLargestLevel ? !StartGeneratedLevel(engine) : !StartStoredLevel(engine, 0)) return 1;
    for (int i = 0; i < 600; ++i) engine.Frame(engine::kFixedFrameSeconds);  // the heap settles
    Measure measure(engine, *window, *renderer, *bare);
    if (level == kLargestLevel) {
      cases.push_back(measure.Run("largest level, still", 300, false));
      cases.push_back(measure.Run("largest level, moving", 200, true));
    } else {
      cases.push_back(measure.Run("level 0, still", 300, false));
    }
  }
  game::ResetStatics();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("bench: play scene against a bare draw of its meshes, %dx%d, %s driver, %s; level %d has %d item "
              "kinds (seed %llu)\n",
              width, height, window->VideoDriver().c_str(), Cores().c_str(), kLargestLevel, kWantedKinds,
              static_cast<unsigned long long>(seed));
  for (const Case& c : cases)
    std::printf("bench: %-22s %3zu objects: our frame (engine + draw list + render) median %6.2f ms; bare draw "
                "median %6.2f ms; ratio %.2f (goal <= 1.3)\n",
                c.name, c.objects, c.ours, c.bare, c.bare > 0 ? c.ours / c.bare : 0.0);
  // The engine's step is the simulation's, measured against a bare physics step elsewhere; while
  // the heap moves it is most of what the bare draw does not do.
  for (const Case& c : cases)
    std::printf("bench: %-22s drawing alone (draw list + render) median %6.2f ms; ratio %.2f to the bare draw\n", c.name,
                c.drawing, c.bare > 0 ? c.drawing / c.bare : 0.0);
  for (const Case& c : cases)
    std::printf("bench: %-22s our frame's parts (medians): engine %.2f ms, draw list %.2f ms, render %.2f ms; of %d "
                "frames, %d drew the shadow map again, %d shaded the floor's bake again, %d patched the kept UI\n",
                c.name, c.engine, c.list, c.render, c.frames, c.shadowRedraws, c.floorBakes, c.uiPatches);
  std::printf("bench: peak resident memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("reproduce: build/app/desktop/trinket --bench [--window 720x1280]; on two cores: "
              "LP_NUM_THREADS=2 taskset -c 0,1 build/app/desktop/trinket --bench\n");
  return 0;
}

}  // namespace desktop
