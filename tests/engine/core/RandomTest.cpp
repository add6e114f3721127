#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(Random, SameSeedSameSequence) {
  engine::Random a(1234);
  engine::Random b(1234);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a.NextU32(), b.NextU32()) << "draw " << i;
    ASSERT_EQ(a.Range(-5, 17), b.Range(-5, 17)) << "draw " << i;
    ASSERT_EQ(a.Range(-1.5f, 2.0f), b.Range(-1.5f, 2.0f)) << "draw " << i;
  }

  // Reseeding restarts the stream; the next seed over gives another one.
  engine::Random c(99);
  const uint32_t first = c.NextU32();
  c.NextU32();
  c.Seed(99);
  EXPECT_EQ(c.NextU32(), first);
  engine::Random d(100);
  EXPECT_NE(d.NextU32(), first);
}

TEST(Random, SequenceIsPinned) {
  // Recorded runs replay from a seed: a change to the generator or the seeding breaks them.
  engine::Random random(42);
  const std::vector<uint32_t> expected = {0xd11dd51fu, 0xa9b04c45u, 0xb5d97aa9u, 0xa9eab6ceu, 0xf63fd201u, 0x9d8fefebu};
  std::vector<uint32_t> drawn;
  for (size_t i = 0; i < expected.size(); ++i) drawn.push_back(random.NextU32());
  EXPECT_EQ(drawn, expected);
}

TEST(Random, FloatRangesStayInsideAndReachBothEnds) {
  struct Case {
    std::string name;
    std::function<float(engine::Random&)> draw;
    float lo;
    float hi;
  };
  const std::vector<Case> cases = {
      {"unit", [](engine::Random& r) { return r.Range(0.0f, 1.0f); }, 0.0f, 1.0f},
      {"value", [](engine::Random& r) { return r.Value(); }, 0.0f, 1.0f},
      {"opposite signs", [](engine::Random& r) { return r.Range(-0.1f, 0.7f); }, -0.1f, 0.7f},
      // 1.1f + (3.3f - 1.1f) rounds to just below 3.3f: the upper end must still come out exact.
      {"rounding", [](engine::Random& r) { return r.Range(1.1f, 3.3f); }, 1.1f, 3.3f},
      {"huge", [](engine::Random& r) { return r.Range(-3e38f, 3e38f); }, -3e38f, 3e38f},
      {"reversed", [](engine::Random& r) { return r.Range(2.25f, -3.5f); }, -3.5f, 2.25f},
      {"equal", [](engine::Random& r) { return r.Range(4.5f, 4.5f); }, 4.5f, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each end has a chance of 1 in 2^24 + 1 per draw. The seed is fixed, so the loop ends at the
    // same draw on every run; seed 1 reaches both ends within 0.4 * 2^24 draws, which keeps the
    // test quick under sanitizers.
    engine::Random random(1);
    bool sawLo = false;
    bool sawHi = false;
    const int64_t cap = int64_t{40} << 24;
    int64_t n = 0;
    for (; n < cap && !(sawLo && sawHi); ++n) {
      const float v = c.draw(random);
      ASSERT_GE(v, c.lo) << "draw " << n;
      ASSERT_LE(v, c.hi) << "draw " << n;
      sawLo = sawLo || v == c.lo;
      sawHi = sawHi || v == c.hi;
    }
    EXPECT_TRUE(sawLo && sawHi) << "after " << n << " draws";
  }
}

TEST(Random, IntRangesExcludeTheSecondBound) {
  struct Case {
    int min;
    int max;
    std::set<int> expected;
  };
  const std::vector<Case> cases = {
      {0, 3, {0, 1, 2}},
      {-2, 2, {-2, -1, 0, 1}},
      {5, 6, {5}},
      {5, 5, {5}},
      {-6, -8, {-7, -6}},  // reversed: the second bound is still the excluded one
      {3, 0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ", " + std::to_string(c.max));
    engine::Random random(11);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = random.Range(c.min, c.max);
      ASSERT_TRUE(c.expected.count(v)) << "drew " << v;
      seen.insert(v);
    }
    EXPECT_EQ(seen, c.expected);
  }

  // The widest ranges neither overflow nor return the excluded bound.
  engine::Random random(12);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
    ASSERT_GT(random.Range(INT_MAX, INT_MIN), INT_MIN);
  }
}

TEST(Random, IntRangesAreUnbiased) {
  // A span of 3 * 2^30: a plain modulo of a 32-bit draw lands in the lowest third half the time.
  engine::Random random(13);
  const int min = INT_MIN;
  const int max = static_cast<int>(int64_t{INT_MIN} + 3 * (int64_t{1} << 30));
  const int lowThirdEnd = INT_MIN + (1 << 30);
  const int draws = 60000;
  int low = 0;
  for (int i = 0; i < draws; ++i) low += random.Range(min, max) < lowThirdEnd ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3.0, 0.01);

  // Small spans: every value about equally often.
  std::vector<int> counts(7, 0);
  for (int i = 0; i < 70000; ++i) ++counts[random.Range(0, 7)];
  for (int v = 0; v < 7; ++v) EXPECT_NEAR(counts[v], 10000, 500) << "value " << v;
}

}  // namespace
