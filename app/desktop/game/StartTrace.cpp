#include "app/desktop/game/StartTrace.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"

namespace desktop {
namespace {

// Resident memory now, in MiB; 0 where /proc is missing.
double ResidentMiB() {
  // The second field of statm counts resident pages: 25600 pages of 4096 bytes give 100 MiB.
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// CLOCK_MONOTONIC in ms, read directly so it is the same clock as a launcher's.
double MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

void StartTrace::Stage(engine::Log& log, const std::string& stage) {
  if (!on_) return;
  const Clock::time_point now = Clock::now();
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  char line[260];
  // The monotonic clock's own reading lets a caller measure from before exec, which includes
  // loading the libraries that run before main.
  std::snprintf(line, sizeof line, "start: %s +%.1f ms (at %.1f ms), resident %.1f MiB, monotonic %.3f ms",
                stage.c_str(), ms(now - last_), ms(now - began_), ResidentMiB(), MonotonicMs());
  log.Info(line);
  last_ = now;
}

}  // namespace desktop
