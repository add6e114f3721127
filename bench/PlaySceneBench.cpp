// The real game's play scene on a generated level of 29 item kinds (87 objects):
//   frame  - one 1/60 s frame of the whole engine (physics, game components, routines, tweens)
//            once the heap has settled, nothing tapped; in the same run, the bare Bullet step of
//            the same settled heap (every body, its motion and its sleep copied out of the
//            engine's world into a Bullet world set up by hand, with its resting contacts). Goal:
//            the frame costs at most 1.3 x the bare step.
//   start  - a level start: from requesting the play scene to the end of its first frame (the
//            frame that performs the load plus the next one), over repeated loads. Goal: < 20 ms.
// The game boots as a player finds it: "SavedLevel" 30 stored before boot, the main menu, then
// the play button pressed through the input path. Seeds are searched for at start-up so that
// the generated level has itemNo 29; the summary names them.
//
//   cmake --build <build> --target bench_play_scene && <build>/bench/bench_play_scene
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "bench/BareWorld.h"
#include "bench/Timing.h"
#include "content/scenes/GameScenes.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "game/GameStatics.h"
#include "game/core/GameManager.h"

namespace {

constexpr int kSavedLevel = GameManager::kFirstGeneratedLevel;
constexpr int kItemNo = 29;
constexpr size_t kObjectsInPlay = 3 * kItemNo;
constexpr int kMaxSettleFrames = 600;  // 10 s
constexpr int kTimedFrames = 600;      // 10 s of play
constexpr int kBareSteps = 500;        // the same 10 s in fixed steps
constexpr int kRounds = 5;
constexpr int kLoads = 30;
constexpr int kSeedsToTry = 500;
constexpr double kGoalRatio = 1.3;
constexpr double kGoalStartMillis = 20.0;

void Fail(const std::string& why) {
  std::fprintf(stderr, "bench_play_scene: %s\n", why.c_str());
  std::exit(1);
}

engine::EngineOptions Options(uint64_t seed) {
  engine::EngineOptions options;
  options.seed = seed;
  options.logToStderr = false;
  options.captureLog = true;  // errors are counted and reported, not printed mid-table
  return options;
}

int ErrorLines(engine::Engine& engine) {
  int n = 0;
  for (const engine::LogLine& line : engine.GetLog().Captured()) n += line.level == engine::LogLevel::Error ? 1 : 0;
  return n;
}

// The game from boot to the first frame of the play scene: main menu, then the play button.
class Game {
 public:
  explicit Game(uint64_t seed) {
    game::ResetStatics();
    engine_ = std::make_unique<engine::Engine>(content::GameScenes(), Options(seed));
    engine_->GetSettings().SetInt("SavedLevel", kSavedLevel);
    engine_->Boot(0);
    const auto buttons = engine::Button::FindBound(engine_->CurrentScene(), "PlayButton");
    if (buttons.empty()) Fail("the main menu has no play button");
    engine_->GetInput().PushClickOn(buttons.front());
    engine_->Frame(engine::kFixedFrameSeconds);
    if (engine_->CurrentScene().Name() != content::kPlayScene) Fail("the play button did not load the play scene");
  }
  ~Game() {
    engine_.reset();
    game::ResetStatics();
  }
  engine::Engine& Engine() { return *engine_; }
  static GameManager& Gm() {
    if (!GameManager::instance) Fail("the play scene has no GameManager");
    return *GameManager::instance;
  }
  void Frame() { engine_->Frame(engine::kFixedFrameSeconds); }

  // Runs frames until every object of the level is asleep, or 10 s; returns how many it ran.
  int Settle() {
    const int items = static_cast<int>(Gm().itemsInCurrentLevel.size());
    int frames = 0;
    while (frames < kMaxSettleFrames && ItemsAsleep() < items) {
      Frame();
      ++frames;
    }
    return frames;
  }

  int ItemsAsleep() {
    engine::PhysicsSystem& physics = engine_->Physics();
    int n = 0;
    for (const engine::ObjectRef& item : Gm().itemsInCurrentLevel)
      if (item && physics.World().IsSleeping(physics.BodyOf(*item))) ++n;
    return n;
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
};

// Every body of the play scene, as it is now, in a Bullet world set up by hand. A settled Bullet
// world keeps a contact manifold for every touching pair, asleep or not, and builds its islands
// from them at every step; a fresh copy has none. So the copy takes one step with every body awake
// to find its contacts, then gets each body's motion and sleep from the engine's world.
struct BareCopy {
  std::unique_ptr<bench::BareWorld> world;
  int bodies = 0;
  float maxDrift = 0.f;  // the farthest any body moved in the contact-finding step
};

BareCopy CopyBodies(engine::Engine& engine) {
  engine::PhysicsSystem& physics = engine.Physics();
  engine::PhysicsWorld& source = physics.World();
  BareCopy copy;
  copy.world = std::make_unique<bench::BareWorld>(source.Gravity());
  std::vector<std::pair<int, engine::BodyId>> copied;
  for (const auto& object : engine.CurrentScene().Objects()) {
    const engine::BodyId id = physics.BodyOf(*object);
    if (!id.IsValid()) continue;
    const int index = copy.world->Add(source.Describe(id));
    if (index >= 0) copied.emplace_back(index, id);
  }
  copy.bodies = static_cast<int>(copied.size());
  const std::vector<float> before = copy.world->Positions();
  copy.world->Step(engine::PhysicsSystem::kFixedStep);
  const std::vector<float> after = copy.world->Positions();
  for (size_t i = 0; i + 2 < after.size(); i += 3) {
    const glm::vec3 d(after[i] - before[i], after[i + 1] - before[i + 1], after[i + 2] - before[i + 2]);
    copy.maxDrift = std::max(copy.maxDrift, glm::length(d));
  }
  for (const auto& [index, id] : copied)
    copy.world->SetMotion(index, source.LinearVelocity(id), source.AngularVelocity(id), source.IsSleeping(id));
  return copy;
}

struct FrameResult {
  uint64_t seed = 0;
  int items = 0;
  int settleFrames = 0;
  int asleepAfterSettle = 0;
  int bodies = 0;          // bodies in the engine's world
  int copiedBodies = 0;    // bodies in the bare copy
  int dynamicBodies = 0;
  int bareManifolds = 0;     // contact manifolds in the copy (last round)
  float bareMaxDrift = 0.f;  // the farthest a body moved in the copy's contact-finding step (any round)
  std::vector<double> frameMicros;
  std::vector<double> stepMicros;
  int engineAsleepEnd = 0;  // items asleep after the timed frames of the last round
  int bareAsleepEnd = 0;    // dynamic bodies asleep after the bare steps of the last round
  int errors = 0;
};

struct StartResult {
  uint64_t seed = 0;
  std::vector<double> startMicros;
  std::vector<double> loadFrameMicros;
  std::vector<double> firstFrameMicros;
  int loadsWithLevel = 0;  // loads that made the 87-object level
  int errors = 0;
};

double Sum(const std::vector<double>& v) {
  double total = 0.0;
  for (double x : v) total += x;
  return total;
}

FrameResult frameResult;
StartResult startResult;

// The first seed from 1 whose generated level has kItemNo kinds.
uint64_t FindBootSeed() {
  for (uint64_t seed = 1; seed <= kSeedsToTry; ++seed) {
    Game game(seed);
    if (Game::Gm().CurrentLevel().itemNo == kItemNo) return seed;
  }
  Fail("no seed up to " + std::to_string(kSeedsToTry) + " makes a level of " + std::to_string(kItemNo) + " kinds");
  return 0;
}

void BM_PlayFrameAndBareStep(benchmark::State& state) {
  FrameResult& r = frameResult;
  r = FrameResult{};
  r.seed = FindBootSeed();
  Game game(r.seed);  // the load's start calls have dropped the level's objects
  r.items = static_cast<int>(Game::Gm().itemsInCurrentLevel.size());
  if (static_cast<size_t>(r.items) != kObjectsInPlay)
    Fail("the level holds " + std::to_string(r.items) + " objects, not " + std::to_string(kObjectsInPlay));
  r.settleFrames = game.Settle();
  r.asleepAfterSettle = game.ItemsAsleep();
  r.bodies = static_cast<int>(game.Engine().Physics().World().BodyCount());

  // Rounds alternate the two sides so that a change of load on the machine hits both alike.
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      BareCopy bare = CopyBodies(game.Engine());
      r.copiedBodies = bare.bodies;
      r.dynamicBodies = bare.world->DynamicCount();
      r.bareManifolds = bare.world->ContactManifolds();
      r.bareMaxDrift = std::max(r.bareMaxDrift, bare.maxDrift);
      for (int i = 0; i < kTimedFrames; ++i) {
        const bench::Stopwatch watch;
        game.Frame();
        r.frameMicros.push_back(watch.Micros());
      }
      for (int i = 0; i < kBareSteps; ++i) {
        const bench::Stopwatch watch;
        bare.world->Step(engine::PhysicsSystem::kFixedStep);
        r.stepMicros.push_back(watch.Micros());
      }
      r.engineAsleepEnd = game.ItemsAsleep();
      r.bareAsleepEnd = bare.world->Asleep();
    }
    state.SetIterationTime((Sum(r.frameMicros) + Sum(r.stepMicros)) / 1e6);
  }
  r.errors = ErrorLines(game.Engine());
  state.counters["median_frame_us"] = bench::Median(r.frameMicros);
  state.counters["median_bare_step_us"] = bench::Median(r.stepMicros);
}

struct StartTimes {
  double loadFrame = 0.0;   // the frame that performs the load: teardown, build, creation and start calls
  double firstFrame = 0.0;  // the new level's first frame, mostly the first physics step of its heap
};

// A level start as a player meets it: from a level whose heap is at rest, the engine's generator
// reseeded (it picks the new level's size), the play scene requested, then the frame that loads
// it and the next one.
StartTimes StartLevel(Game& game, uint64_t seed) {
  game.Settle();
  engine::Engine& engine = game.Engine();
  engine.GetRandom().Seed(seed);
  StartTimes t;
  const bench::Stopwatch watch;
  engine.LoadScene(content::kPlayScene);
  game.Frame();
  t.loadFrame = watch.Micros();
  game.Frame();
  t.firstFrame = watch.Micros() - t.loadFrame;
  return t;
}

bool IsWantedLevel() {
  return Game::Gm().CurrentLevel().itemNo == kItemNo && Game::Gm().itemsInCurrentLevel.size() == kObjectsInPlay;
}

void BM_LevelStart(benchmark::State& state) {
  StartResult& r = startResult;
  r = StartResult{};
  Game game(1);
  // The generator is not drawn from between the reseed and the level's size, so the search can
  // skip the settling; every timed load checks the level again.
  for (uint64_t seed = 1; seed <= kSeedsToTry && !r.seed; ++seed) {
    game.Engine().GetRandom().Seed(seed);
    game.Engine().LoadScene(content::kPlayScene);
    game.Frame();
    if (IsWantedLevel()) r.seed = seed;
  }
  if (!r.seed) Fail("no reseed up to " + std::to_string(kSeedsToTry) + " starts a level of " + std::to_string(kItemNo) + " kinds");
  for (auto _ : state) {
    for (int i = 0; i < kLoads; ++i) {
      const StartTimes t = StartLevel(game, r.seed);
      r.startMicros.push_back(t.loadFrame + t.firstFrame);
      r.loadFrameMicros.push_back(t.loadFrame);
      r.firstFrameMicros.push_back(t.firstFrame);
      r.loadsWithLevel += IsWantedLevel() ? 1 : 0;
    }
    state.SetIterationTime(Sum(r.startMicros) / 1e6);
  }
  r.errors = ErrorLines(game.Engine());
  state.counters["median_start_ms"] = bench::Median(r.startMicros) / 1000.0;
}

// Settling and copying are left out of the reported time: it is the sum of the timed frames and steps.
BENCHMARK(BM_PlayFrameAndBareStep)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const FrameResult& f = frameResult;
  if (!f.frameMicros.empty()) {
    const double frame = bench::Median(f.frameMicros);
    const double step = bench::Median(f.stepMicros);
    const double ratio = frame / step;
    std::printf(
        "play frame (level %d, seed %llu, itemNo %d, %d objects, %d bodies): median frame %.1f us, median bare Bullet "
        "step of the same heap %.1f us, ratio %.2f (goal <= %.1f: %s)\n",
        kSavedLevel, static_cast<unsigned long long>(f.seed), kItemNo, f.items, f.bodies, frame, step, ratio,
        kGoalRatio, ratio <= kGoalRatio ? "met" : "MISSED");
    std::printf(
        "  settled: %d / %d objects asleep after %d frames; %d x (%d frames, %d bare steps); bare copy: %d bodies, "
        "%d dynamic, %d contact manifolds, no body moved more than %.4f in its contact-finding step; asleep at the "
        "end: %d / %d engine, %d / %d bare; error lines: %d\n",
        f.asleepAfterSettle, f.items, f.settleFrames, kRounds, kTimedFrames, kBareSteps, f.copiedBodies,
        f.dynamicBodies, f.bareManifolds, f.bareMaxDrift, f.engineAsleepEnd, f.items, f.bareAsleepEnd,
        f.dynamicBodies, f.errors);
  }
  const StartResult& s = startResult;
  if (!s.startMicros.empty()) {
    const double start = bench::Median(s.startMicros) / 1000.0;
    std::printf(
        "level start (load frame + first frame, from a settled level, reseed %llu, %d loads, %d with itemNo %d): median "
        "%.2f ms (goal < %.0f ms: %s), slowest %.2f ms; medians of the parts: load frame %.2f ms, first frame %.2f "
        "ms; error lines: %d\n",
        static_cast<unsigned long long>(s.seed), static_cast<int>(s.startMicros.size()), s.loadsWithLevel, kItemNo,
        start, kGoalStartMillis, start < kGoalStartMillis ? "met" : "MISSED",
        *std::max_element(s.startMicros.begin(), s.startMicros.end()) / 1000.0,
        bench::Median(s.loadFrameMicros) / 1000.0, bench::Median(s.firstFrameMicros) / 1000.0, s.errors);
  }
  std::printf("cores: %s\n", bench::Cores().c_str());
  std::printf("reproduce: cmake --build <build> --target bench_play_scene && %s\n", bench::ProgramPath(argv[0]).c_str());
  return 0;
}
