// Scripted pointer and key events for tests and screenshots: each line names a frame and what a
// player does on it; the desktop loop turns them into real SDL events, so they take the same
// path as a mouse. Lines: "FRAME click-button OPERATION", "FRAME tap-object INDEX",
// "FRAME click X Y" (window points), "FRAME key NAME" (an SDL key name). '#' starts a comment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace desktop {

struct ScriptedEvent {
  enum class Kind { ClickButton, TapObject, ClickPoint, Key };
  long frame = 0;
  Kind kind = Kind::ClickPoint;
  std::string name;  // operation or key name
  int index = 0;
  float x = 0.f;
  float y = 0.f;
};

// Null with one log line per bad line (naming it) when the file cannot be read or parsed.
std::optional<std::vector<ScriptedEvent>> ReadEventScript(const std::filesystem::path& file, engine::Log& log);

}  // namespace desktop
