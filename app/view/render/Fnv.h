// A 64-bit FNV-1a hash over raw bytes: the cheap fingerprint that tells a pass whether what it
// drew last time still holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace view {

struct Fnv {
  uint64_t value = 1469598103934665603ull;

  void Mix(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void Mix(const T& v) {
    Mix(&v, sizeof v);
  }
};

}  // namespace view
