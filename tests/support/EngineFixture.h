// Headless test harness: boots an engine on a scene list and steps frames of exactly 1/60 s.
#pragma once

#include <memory>

#include "engine/runtime/Engine.h"

namespace testsupport {

class EngineHarness {
 public:
  explicit EngineHarness(engine::SceneList scenes, engine::EngineOptions options = DefaultOptions());

  static engine::EngineOptions DefaultOptions();

  engine::Engine& Engine() { return *engine_; }
  engine::Scene& Scene() { return engine_->CurrentScene(); }
  void Boot(int index = 0) { engine_->Boot(index); }
  void Frames(int count);
  // Runs frames for `seconds` of real time, rounded up to whole frames.
  void Seconds(double seconds);
  static int FramesFor(double seconds) { return engine::FixedFramesFor(seconds); }

 private:
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testsupport
