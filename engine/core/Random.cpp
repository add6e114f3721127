#include "engine/core/Random.h"

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint32_t kFloatSteps = 1u << 24;  // a float holds every multiple of 2^-24 in [0, 1] exactly

// Uniform in [0, bound). Lemire's multiply-and-reject: no modulo bias, and no division on
// almost every draw.
uint32_t Below(Random& random, uint32_t bound) {
  uint64_t product = static_cast<uint64_t>(random.NextU32()) * bound;
  auto low = static_cast<uint32_t>(product);
  if (low < bound) {
    const uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = static_cast<uint64_t>(random.NextU32()) * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32u);
}

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  // Neighbouring seeds (0, 1, 2…) give unrelated streams once mixed.
  uint64_t mix = seed;
  const uint64_t initState = SplitMix64(mix);
  const uint64_t initSequence = SplitMix64(mix);
  state_ = 0;
  inc_ = (initSequence << 1u) | 1u;
  NextU32();
  state_ += initState;
  NextU32();
}

uint32_t Random::NextU32() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + inc_;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float Random::Value() {
  return static_cast<float>(Below(*this, kFloatSteps + 1)) / static_cast<float>(kFloatSteps);
}

float Random::Range(float min, float max) {
  if (min > max) {
    const float swap = min;
    min = max;
    max = swap;
  }
  const uint32_t step = Below(*this, kFloatSteps + 1);
  if (step == 0) return min;
  if (step == kFloatSteps) return max;
  const float t = static_cast<float>(step) / static_cast<float>(kFloatSteps);
  // Bounds of opposite sign: weigh both ends so max - min cannot overflow. Otherwise the
  // difference is exact enough and keeps small steps monotonic.
  float value = (min <= 0.0f && max >= 0.0f) ? t * max + (1.0f - t) * min : min + t * (max - min);
  if (value < min) value = min;
  if (value > max) value = max;
  return value;
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  if (min < max) {
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + Below(*this, span));
  }
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(static_cast<int64_t>(max) + 1 + Below(*this, span));
}

}  // namespace engine
