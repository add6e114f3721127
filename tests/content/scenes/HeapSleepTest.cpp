// A dropped heap comes to rest and falls asleep as a whole within seconds, so that a settled
// level costs next to nothing a frame (no physics step, nothing moved for the renderer to redraw).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/physics/PhysicsSystem.h"
#include "engine/runtime/Engine.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/LargestHeaps.h"

namespace {

int Awake(testsupport::GameHarness& game) {
  engine::PhysicsSystem& physics = game.Engine().Physics();
  int awake = 0;
  for (const engine::ObjectRef& item : game.Gm().itemsInCurrentLevel)
    if (item && !physics.World().IsSleeping(physics.BodyOf(*item))) ++awake;
  return awake;
}

double MedianFrameMicros(testsupport::GameHarness& game, int frames) {
  std::vector<double> micros;
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    game.Frames(1);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + frames / 2, micros.end());
  return micros[static_cast<size_t>(frames / 2)];
}

TEST(HeapSleep, TheLargestLevelsHeapSleepsWithinSecondsAndThenCostsLittle) {
  constexpr int kHeapsWanted = 6;
  constexpr double kSleepSeconds = 15.0;  // 64 heaps of the largest size slept within 13 s
  const int heaps = testsupport::ForLargestHeaps(kHeapsWanted, [&](testsupport::GameHarness& game,
                                                                   const std::string& label) {
    const double falling = MedianFrameMicros(game, 60);
    int frames = 60;
    while (frames < engine::FixedFramesFor(kSleepSeconds) && Awake(game) > 0) {
      game.Frames(1);
      ++frames;
    }
    EXPECT_EQ(Awake(game), 0) << label << ": objects still awake after " << kSleepSeconds << " s";
    const double settled = MedianFrameMicros(game, 60);
    std::printf("%s: %d awake after %.2f s; median frame %.1f us falling, %.1f us settled\n", label.c_str(),
                Awake(game), frames * engine::kFixedFrameSeconds, falling, settled);
    EXPECT_EQ(Awake(game), 0) << label << ": a settled heap woke up by itself";
    EXPECT_LT(settled, 0.1 * falling) << label;
  });
  EXPECT_EQ(heaps, kHeapsWanted) << "too few seeds gave a level of the largest size";
}

}  // namespace
