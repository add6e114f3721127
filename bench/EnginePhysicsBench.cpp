// Cost of our engine's whole frame against a bare Bullet step, for the benchmark heap: 120 small
// convex bodies dropped into the play area and run for 10 s of game time. The engine side is a
// scene of 125 objects (arena colliders, then bodies with a RigidBody, a Collider and a small
// per-frame component), driven by frames of exactly 0.02 s so that every frame holds exactly one
// fixed step. Every step and every frame is timed on its own; the summary gives both medians and
// their ratio (goal: the frame costs at most 1.3 x the bare step).
//
// Before timing, one untimed drop runs both worlds in lockstep and compares every body's position
// bit for bit after every frame: equal positions while the heap moves show that each of those
// frames made exactly one step (and, the clock being the same every frame, so do the later ones)
// and that both worlds simulate the same heap.
//
//   cmake --build <build> --target bench_engine_physics && <build>/bench/bench_engine_physics
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench/BareHeap.h"
#include "bench/PhysicsHeap.h"
#include "bench/Timing.h"
#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace {

using bench::BareHeap;

constexpr int kDrops = 10;
constexpr double kGoalRatio = 1.3;

// What a game object does every frame besides falling: looks at where it is, here to notice a
// body that escaped the play area or fell through the floor slab. A body's origin may sit a little
// outside its own hull, so a resting body can have y just below 0.
class StaysInArena : public engine::ComponentOf<StaysInArena> {
 public:
  int framesOutside = 0;

 protected:
  void OnFrame() override {
    const glm::vec3 p = Object().Position();
    if (p.x < heap::kAreaMinX || p.x > heap::kAreaMaxX || p.z < heap::kAreaMinZ || p.z > heap::kAreaMaxZ ||
        p.y < -heap::kWallThickness)
      ++framesOutside;
  }
};

engine::SceneList HeapScene(const std::vector<heap::HeapBody>& bodies) {
  return {{"heap", [bodies](engine::Scene& s) {
             for (const heap::StaticBox& box : heap::MakeArena()) {
               engine::SceneObject& o = s.CreateObject("Arena");
               o.SetPosition(box.center);
               o.AddComponent<engine::Collider>(engine::ShapeDesc::Box(box.halfExtents));
             }
             for (const heap::HeapBody& b : bodies) {
               engine::SceneObject& o = s.CreateObject("Body");
               o.SetPosition(b.position);
               o.SetRotation(b.rotation);
               o.AddComponent<engine::RigidBody>().mass = b.mass;  // damping: BodyDesc's defaults
               o.AddComponent<engine::Collider>(engine::ShapeDesc::ConvexHull(b.points));
               o.AddComponent<StaysInArena>();
             }
           }}};
}

// The heap as an engine scene; one Step is one whole engine frame.
struct EngineHeap {
  engine::Engine engine;
  std::vector<engine::BodyId> ids;
  std::vector<const StaysInArena*> watchers;

  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.logToStderr = true;  // a physics complaint would mean the heap is not the same
    return options;
  }

  explicit EngineHeap(const std::vector<heap::HeapBody>& bodies) : engine(HeapScene(bodies), Options()) {
    engine.Boot(0);
    for (const auto& o : engine.CurrentScene().Objects()) {
      if (!o->GetComponent<engine::RigidBody>()) continue;
      ids.push_back(engine.Physics().BodyOf(*o));
      watchers.push_back(o->GetComponent<StaysInArena>());
    }
  }
  void Step(float dt) { engine.Frame(dt); }
  std::vector<float> Positions() {
    std::vector<float> out;
    for (engine::BodyId id : ids) {
      const glm::vec3 p = engine.Physics().World().GetTransform(id).position;
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  }
  int Asleep() {
    int n = 0;
    for (engine::BodyId id : ids) n += engine.Physics().World().IsSleeping(id) ? 1 : 0;
    return n;
  }
  int FramesOutside() const {
    int n = 0;
    for (const StaysInArena* w : watchers) n += w->framesOutside;
    return n;
  }
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct Result {
  std::vector<double> stepMicros;
  int asleep = -1;
  std::vector<float> finalPositions;
  int framesOutside = 0;
};

Result bareResult;
Result engineResult;

template <class World>
void RunDrops(benchmark::State& state, Result& out) {
  const std::vector<heap::HeapBody> bodies = heap::MakeHeap(heap::kSeed);
  out = Result{};
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(bodies);
    state.ResumeTiming();
    for (int i = 0; i < heap::kSteps; ++i) {
      const bench::Stopwatch watch;
      world->Step(heap::kStep);
      out.stepMicros.push_back(watch.Micros());
    }
    state.PauseTiming();
    out.asleep = world->Asleep();
    out.finalPositions = world->Positions();
    if constexpr (std::is_same_v<World, EngineHeap>) out.framesOutside = world->FramesOutside();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["median_us_per_step"] = bench::Median(out.stepMicros);
  state.counters["asleep_after_10s"] = out.asleep;
}

void BM_BareBulletStep(benchmark::State& state) { RunDrops<BareHeap>(state, bareResult); }
void BM_EngineFrame(benchmark::State& state) { RunDrops<EngineHeap>(state, engineResult); }

BENCHMARK(BM_BareBulletStep)->Iterations(kDrops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrame)->Iterations(kDrops)->Unit(benchmark::kMillisecond);

struct Lockstep {
  int sameFrames = 0;       // frames after which every engine body sits exactly where the bare one does
  int lastMovingFrame = 0;  // the last frame that moved any body; the heap sleeps after it
};

Lockstep RunLockstep() {
  const std::vector<heap::HeapBody> bodies = heap::MakeHeap(heap::kSeed);
  EngineHeap ours(bodies);
  BareHeap bare(bodies);
  Lockstep result;
  std::vector<float> before = ours.Positions();
  for (int frame = 1; frame <= heap::kSteps; ++frame) {
    ours.Step(heap::kStep);
    bare.Step(heap::kStep);
    std::vector<float> now = ours.Positions();
    result.sameFrames += SameBits(now, bare.Positions()) ? 1 : 0;
    if (!SameBits(now, before)) result.lastMovingFrame = frame;
    before = std::move(now);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Lockstep lockstep = RunLockstep();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (bareResult.stepMicros.empty() || engineResult.stepMicros.empty()) return 0;  // filtered out
  const double bare = bench::Median(bareResult.stepMicros);
  const double ours = bench::Median(engineResult.stepMicros);
  const double ratio = ours / bare;
  std::printf(
      "engine heap (%d bodies, %d frames of %.2f s = one fixed step each, %d drops): median bare Bullet step "
      "%.1f us, median engine frame %.1f us, ratio %.3f (goal <= %.1f: %s)\n",
      heap::kBodies, heap::kSteps, heap::kStep, kDrops, bare, ours, ratio, kGoalRatio,
      ratio <= kGoalRatio ? "met" : "MISSED");
  std::printf(
      "checked: positions bit-identical to the bare world after %d / %d frames of a lockstep drop (bodies moved "
      "until frame %d); timed drops: final positions %s, asleep after 10 s: %d / %d bare, %d / %d engine; "
      "body-frames outside the play area: %d\n",
      lockstep.sameFrames, heap::kSteps, lockstep.lastMovingFrame, SameBits(bareResult.finalPositions, engineResult.finalPositions) ? "bit-identical" : "DIFFER",
      bareResult.asleep, heap::kBodies, engineResult.asleep, heap::kBodies, engineResult.framesOutside);
  std::printf("cores: %s\n", bench::Cores().c_str());
  std::printf("reproduce: cmake --build <build> --target bench_engine_physics && %s\n",
              bench::ProgramPath(argv[0]).c_str());
  return lockstep.sameFrames == heap::kSteps ? 0 : 1;
}
