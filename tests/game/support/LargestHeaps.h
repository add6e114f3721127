// The levels with the most item kinds the game makes, for tests that need the biggest heaps: plays
// the first `wanted` seeds whose generated level has them, one harness each, just started.
#pragma once

#include <cstdint>
#include <string>

#include "tests/game/support/GameHarness.h"

namespace testsupport {

inline constexpr int kLargestKinds = 29;

// Hands each heap's harness to `each` with a label naming its level and seed; returns how many
// heaps were found (fewer than `wanted` when the seeds run out).
template <typename Each>
int ForLargestHeaps(int wanted, Each&& each) {
  int heaps = 0;
  for (uint64_t seed = 1; seed < 400 && heaps < wanted; ++seed) {
    GameHarness game(seed);
    const int level = 30 + static_cast<int>(seed % 40);
    game.StartLevel(level, 0.f);
    if (game.Gm().CurrentLevel().itemNo != kLargestKinds) continue;
    ++heaps;
    each(game, "level " + std::to_string(level) + " seed " + std::to_string(seed));
  }
  return heaps;
}

}  // namespace testsupport
