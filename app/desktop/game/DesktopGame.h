// The windowed game: an SDL window and GL renderer over the engine, the mixer on the sound
// device, mouse and touch as pointer events, and a frame loop on real time. A script (--events)
// plays it through the player driver, with fixed frames while it runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/desktop/game/MemoryReport.h"
#include "app/desktop/game/StartTrace.h"
#include "app/driver/ScriptCommand.h"

namespace desktop {

struct DesktopOptions {
  std::optional<std::filesystem::path> dataDir;
  uint64_t seed = 0;  // 0: from the clock
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  // With a frame count the run is that many fixed frames, then exits (after the screenshot).
  std::optional<std::filesystem::path> screenshot;
  long frames = 0;
  // Runs from before boot; without one the game boots at once.
  std::optional<driver::ParsedScript> script;
  std::string scriptName;
  std::optional<std::filesystem::path> stateFile;  // the state dump at exit
  std::optional<std::filesystem::path> recordFile;  // what the player did, as a replayable script
  StartTrace trace;  // --trace-start
  MemoryReport memory;  // --memory-report
};

// Runs until the window closes (or the scripted frames are done); returns the process exit code.
int RunDesktopGame(const DesktopOptions& options);

}  // namespace desktop
