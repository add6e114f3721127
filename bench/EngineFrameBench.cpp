// One engine frame with 200 objects, each with one component and one pending routine.
// Counts heap allocations per frame through a replaced global operator new.
//
//   cmake --build build --target bench_engine_frame && build/bench/bench_engine_frame
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/runtime/Engine.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

class Spinner : public ComponentOf<Spinner> {
 public:
  explicit Spinner(float period = 1.f) : period(period) {}
  float period;
  int ticks = 0;

  // Wakes up every `period` seconds for ever, so some routines resume in most frames.
  Routine Tick() {
    for (;;) {
      co_await WaitSeconds(period);
      ++ticks;
    }
  }

 protected:
  void OnStart() override { StartRoutine(Tick()); }
  void OnFrame() override {
    SceneObject& o = Object();
    o.SetLocalPosition(o.LocalPosition() + glm::vec3(0.f, GetEngine().GetTime().Delta(engine::Clock::Scaled), 0.f));
  }
};

SceneList TwoHundred() {
  return {{"bench", [](Scene& s) {
             for (int i = 0; i < 200; ++i) s.CreateObject("o").AddComponent<Spinner>(0.05f + 0.01f * (i % 40));
           }}};
}

void BM_EngineFrame(benchmark::State& state) {
  EngineOptions options;
  options.logToStderr = false;
  Engine engine(TwoHundred(), options);
  engine.Boot(0);
  for (int i = 0; i < 120; ++i) engine.Frame(engine::kFixedFrameSeconds);  // warm up: vectors reach their size

  long long frames = 0;
  const long long before = allocations.load();
  for (auto _ : state) {
    engine.Frame(engine::kFixedFrameSeconds);
    ++frames;
  }
  const long long made = allocations.load() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(made) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
