// The calendar clock (UTC) for things that care about the date rather than game time: how old a
// loaded ad is, when an analytics event happened. Reads the system clock unless a test has set
// it; a set clock stands still until set or advanced again. Game thread only.
#pragma once

#include <chrono>
#include <optional>

namespace engine {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  TimePoint Now() const { return fixed_ ? *fixed_ : std::chrono::system_clock::now(); }

  void SetForTest(TimePoint now) { fixed_ = now; }
  void AdvanceForTest(std::chrono::system_clock::duration by) { fixed_ = Now() + by; }

 private:
  std::optional<TimePoint> fixed_;
};

}  // namespace engine
