/*
 * Turns each call of Stage into one log line, measured from the previous call and from the
 * program's start, so stages must be reported in the order they end.
 */
#include "app/desktop/game/StartTrace.h"

#include <unistd.h>

#include <cstdio>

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

}  // namespace

void StartTrace::Stage(engine::Log& log, const std::string& stage) {
  if (!on_) return;
  const Clock::time_point now = Clock::now();
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  char line[200];
  std::snprintf(line, sizeof line, "start: %s +%.1f ms (at %.1f ms), resident %.1f MiB", stage.c_str(), ms(now - last_),
                ms(now - began_), ResidentMiB());
  log.Info(line);
  // Uses the time taken on entry, so the cost of logging falls to the next stage.
  last_ = now;
}

}  // namespace desktop
