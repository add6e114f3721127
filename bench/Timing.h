// Small timing helpers shared by the benchmark programs: a stopwatch in microseconds on the
// steady clock, the median of a set of samples and the cores the run may use.
#pragma once

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double Micros() const {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// The upper median for an even count; 0 for no samples.
inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0.0;
  auto mid = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), mid, samples.end());
  return *mid;
}

// "N core(s)" this process may run on, with the software rasteriser's thread count if set.
inline std::string Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  std::string text = std::to_string(cores) + " core(s)";
  if (const char* threads = std::getenv("LP_NUM_THREADS")) text += std::string(", LP_NUM_THREADS=") + threads;
  return text;
}

// The running program's path, for the reproduce line.
inline std::string ProgramPath(const char* argv0) {
  return std::filesystem::absolute(argv0).lexically_normal().string();
}

}  // namespace bench
