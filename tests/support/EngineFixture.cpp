/*
 * Builds an engine from a scene list and steps it by a fixed frame length, so game time depends on
 * the number of frames run and not on the machine's clock.
 */
#include "tests/support/EngineFixture.h"

namespace testsupport {

EngineHarness::EngineHarness(engine::SceneList scenes, engine::EngineOptions options)
    : engine_(std::make_unique<engine::Engine>(std::move(scenes), std::move(options))) {}

engine::EngineOptions EngineHarness::DefaultOptions() {
  engine::EngineOptions options;
  // A fixed seed keeps random choices the same from run to run.
  options.seed = 12345;
  options.logToStderr = false;
  options.captureLog = true;
  return options;
}

void EngineHarness::Frames(int count) {
  for (int i = 0; i < count; ++i) engine_->Frame(engine::kFixedFrameSeconds);
}

void EngineHarness::Seconds(double seconds) { Frames(FramesFor(seconds)); }

}  // namespace testsupport
