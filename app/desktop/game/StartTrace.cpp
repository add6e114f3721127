#include "app/desktop/game/StartTrace.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace desktop {

void StartTrace::Stage(engine::Log& log, const std::string& stage) {
  if (!on_) return;
  const Clock::time_point now = Clock::now();
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  char line[160];
  std::snprintf(line, sizeof line, "start: %s +%.1f ms (at %.1f ms)", stage.c_str(), ms(now - last_), ms(now - began_));
  log.Info(line);
  last_ = now;
}

}  // namespace desktop
