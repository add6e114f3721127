// The windowed game: an SDL window and GL renderer over the engine, the mixer on the sound
// device, mouse and touch as pointer events, and a frame loop on real time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/game/EventScript.h"

namespace desktop {

struct DesktopOptions {
  std::optional<std::filesystem::path> dataDir;
  uint64_t seed = 0;  // 0: from the clock
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  // With a screenshot the run is a fixed number of frames of exactly 1/60 s, then exits.
  std::optional<std::filesystem::path> screenshot;
  long frames = 0;
  std::vector<ScriptedEvent> events;
  std::optional<std::filesystem::path> stateFile;  // a small JSON of the game's state at exit
};

// Runs until the window closes (or the scripted frames are done); returns the process exit code.
int RunDesktopGame(const DesktopOptions& options);

}  // namespace desktop
