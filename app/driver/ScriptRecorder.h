// Writes what a player does as a script in the driver's own language, so the game played can be
// replayed exactly by trinket-sim or the desktop's --events: the seed, the window size, the stored
// settings the game started from, then every pointer event, key and focus change in the frame it
// came in, and every frame's length. Each line reaches the file as it is written, so a crash
// leaves the game up to it. Records only; never touches the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <glm/vec2.hpp>

#include "app/driver/ScriptCommand.h"

namespace engine {
class Settings;
}

namespace driver {

class ScriptRecorder {
 public:
  // Empty when the file is open for writing; else why it is not.
  std::string Open(const std::filesystem::path& file);
  bool IsOpen() const { return out_.is_open(); }
  bool Started() const { return started_; }

  // Just before boot: the run's seed, the window's size and the stored settings, then the boot.
  void Start(uint64_t seed, glm::ivec2 window, const engine::Settings& settings);
  // Input for the frame about to run, at a screen point of the game view.
  void Pointer(ScriptCommand::Kind kind, glm::vec2 screen);
  void Key(const std::string& name);
  void App(bool background);
  // A frame of `seconds` ran. Runs of equal frames share a line.
  void Frame(float seconds);
  // Writes what is pending; the file stays a complete script.
  void Close();
  ~ScriptRecorder() { Close(); }

  // The shortest text that reads back as exactly this float.
  static std::string Exact(float value);

 private:
  void Line(const std::string& text);
  void FlushStep();

  // A line holds at most this many equal frames, so a crash loses little.
  static constexpr int kLongestRun = 60;

  std::ofstream out_;
  bool started_ = false;
  int64_t frame_ = 0;  // frames run since boot
  float stepSeconds_ = 0.f;
  int stepCount_ = 0;
};

}  // namespace driver
