// `--trace-start`: one log line per start-up stage, with the time since main began, the
// stage's own share and the resident memory after it, up to the first frame on screen. Silent
// when off; never changes what starts.
#pragma once

#include <chrono>
#include <string>

namespace engine {
class Log;
}

namespace desktop {

class StartTrace {
 public:
  using Clock = std::chrono::steady_clock;

  StartTrace() = default;
  StartTrace(bool on, Clock::time_point began) : on_(on), began_(began), last_(began) {}

  // Logs "start: STAGE +N ms (at M ms), resident R MiB, monotonic T ms" when tracing is on; T is
  // CLOCK_MONOTONIC, the clock a launching script reads.
  void Stage(engine::Log& log, const std::string& stage);
  bool On() const { return on_; }

 private:
  bool on_ = false;
  Clock::time_point began_ = Clock::now();
  Clock::time_point last_ = began_;
};

}  // namespace desktop
