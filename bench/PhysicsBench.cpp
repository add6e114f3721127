// Cost of one physics step for a heap of small convex bodies: a Bullet world set up by hand
// against engine::PhysicsWorld with the same heap, in one run, with the ratio of the medians.
//
// The heap (bench/PhysicsHeap.h) is shared with the other benchmark programs.
//
//   cmake --build <build> --target bench_physics && <build>/bench/bench_physics
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BareHeap.h"
#include "bench/PhysicsHeap.h"
#include "bench/Timing.h"
#include "engine/physics/BodyDesc.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using bench::BareHeap;

std::vector<engine::BodyId> AddHeapTo(engine::PhysicsWorld& world, const std::vector<heap::HeapBody>& bodies) {
  std::vector<engine::BodyId> ids;
  for (const engine::BodyDesc& d : heap::Descs(bodies)) {
    const engine::BodyId id = world.AddBody(d);
    if (d.mass > 0.0f) ids.push_back(id);
  }
  return ids;
}

struct Result {
  std::vector<double> stepMicros;
  int asleep = -1;
  std::vector<float> finalPositions;
  double Median() const { return bench::Median(stepMicros); }
};

Result bareResult;
Result oursResult;

// One benchmark iteration is one whole 10 s drop; every step is timed on its own.
template <class MakeWorld>
void RunDrops(benchmark::State& state, Result& out, MakeWorld makeWorld) {
  const std::vector<heap::HeapBody> bodies = heap::MakeHeap(heap::kSeed);
  out = Result{};
  for (auto _ : state) {
    state.PauseTiming();
    auto world = makeWorld(bodies);
    state.ResumeTiming();
    for (int i = 0; i < heap::kSteps; ++i) {
      const bench::Stopwatch watch;
      world->Step(heap::kStep);
      out.stepMicros.push_back(watch.Micros());
    }
    state.PauseTiming();
    out.asleep = world->Asleep();
    out.finalPositions = world->Positions();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["median_us_per_step"] = out.Median();
  state.counters["asleep_after_10s"] = out.asleep;
}

// PhysicsWorld behind the same calls as BareHeap.
struct OurWorld {
  engine::PhysicsWorld world;
  std::vector<engine::BodyId> ids;
  explicit OurWorld(const std::vector<heap::HeapBody>& bodies)
      : ids(AddHeapTo(world, bodies)) {}
  void Step(float dt) { world.Step(dt); }
  std::vector<float> Positions() const {
    std::vector<float> out;
    for (engine::BodyId id : ids) {
      const glm::vec3 p = world.GetTransform(id).position;
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  }
  int Asleep() const {
    return static_cast<int>(std::count_if(
        ids.begin(), ids.end(), [&](engine::BodyId id) { return world.IsSleeping(id); }));
  }
};

void BM_HeapStepBareBullet(benchmark::State& state) {
  RunDrops(state, bareResult,
           [](const std::vector<heap::HeapBody>& b) { return std::make_unique<BareHeap>(b); });
}

void BM_HeapStepPhysicsWorld(benchmark::State& state) {
  RunDrops(state, oursResult,
           [](const std::vector<heap::HeapBody>& b) { return std::make_unique<OurWorld>(b); });
}

constexpr int kDrops = 10;
BENCHMARK(BM_HeapStepBareBullet)->Iterations(kDrops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapStepPhysicsWorld)->Iterations(kDrops)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (bareResult.stepMicros.empty() || oursResult.stepMicros.empty()) return 0;  // filtered out
  const double bare = bareResult.Median();
  const double ours = oursResult.Median();
  // Same trajectories bit for bit means the two worlds did the same physics work.
  const bool same = bareResult.finalPositions.size() == oursResult.finalPositions.size() &&
                    std::memcmp(bareResult.finalPositions.data(), oursResult.finalPositions.data(),
                                bareResult.finalPositions.size() * sizeof(float)) == 0;
  std::printf(
      "physics heap (%d bodies, %d steps of %.2f s, %d drops each): median per step: bare Bullet "
      "%.1f us, PhysicsWorld %.1f us, ratio %.3f; asleep after 10 s: %d / %d (bare), %d / %d "
      "(ours); final positions %s\n",
      heap::kBodies, heap::kSteps, heap::kStep, kDrops, bare, ours, ours / bare, bareResult.asleep,
      heap::kBodies, oursResult.asleep, heap::kBodies,
      same ? "bit-identical" : "DIFFER (the worlds are not set up alike)");
  std::printf("cores: %s\n", bench::Cores().c_str());
  std::printf("reproduce: cmake --build <build folder> --target bench_physics && %s\n",
              bench::ProgramPath(argv[0]).c_str());
  return 0;
}
