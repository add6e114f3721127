// The one seedable random source of the engine (PCG32); same seed, same sequence, on every platform.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed);
  void Seed(uint64_t seed);

  // Uniform in [min, max], both ends reachable; min > max is treated as [max, min].
  float Range(float min, float max);
  // Uniform whole number; the second bound is never returned:
  //   min < max: min .. max - 1;   min == max: min;
  //   min > max (reversed): max + 1 .. min, i.e. the second bound stays the excluded one.
  int Range(int min, int max);
  // Uniform in [0, 1].
  float Value();
  uint32_t NextU32();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace engine
