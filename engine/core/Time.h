// The engine's two clocks: scaled game time, which stands still at time scale 0, and real time.
// Every wait, tween and per-frame step names the clock it runs on.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

enum class Clock { Scaled, Real };

// The fixed frame of headless runs, tests and scripted desktop runs: one definition for all.
inline constexpr int kFramesPerSecond = 60;
inline constexpr float kFixedFrameSeconds = 1.f / kFramesPerSecond;

// Whole fixed frames that cover `seconds`; the slack keeps 0.5 s at 30 frames despite rounding.
inline int FixedFramesFor(double seconds) { return static_cast<int>(std::ceil(seconds * kFramesPerSecond - 1e-6)); }

class Time {
 public:
  // Seconds since boot on `clock`, as of the current frame.
  double Now(Clock clock) const { return clock == Clock::Scaled ? scaledNow_ : realNow_; }
  // The current frame's step on `clock`.
  float Delta(Clock clock) const { return clock == Clock::Scaled ? scaledDelta_ : realDelta_; }

  float TimeScale() const { return timeScale_; }
  // Takes effect from the next frame's step on; negative values are treated as 0.
  void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

  int64_t FrameCount() const { return frameCount_; }

  // Starts a new frame that lasted `realSeconds` of real time.
  void BeginFrame(float realSeconds) {
    realDelta_ = realSeconds;
    scaledDelta_ = realSeconds * timeScale_;
    realNow_ += realDelta_;
    scaledNow_ += scaledDelta_;
    ++frameCount_;
  }

 private:
  double scaledNow_ = 0.0;
  double realNow_ = 0.0;
  float scaledDelta_ = 0.f;
  float realDelta_ = 0.f;
  float timeScale_ = 1.f;
  int64_t frameCount_ = 0;
};

}  // namespace engine
