#include "app/desktop/game/EventScript.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace desktop {

std::optional<std::vector<ScriptedEvent>> ReadEventScript(const std::filesystem::path& file, engine::Log& log) {
  std::ifstream in(file);
  if (!in) {
    log.Error("events: cannot read " + file.string());
    return std::nullopt;
  }
  std::vector<ScriptedEvent> events;
  std::string line;
  bool ok = true;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    ScriptedEvent e;
    std::string verb;
    if (!(words >> e.frame)) {
      if (words.eof() && line.find_first_not_of(" \t\r") == std::string::npos) continue;
      log.Error("events: line " + std::to_string(number) + ": expected a frame number");
      ok = false;
      continue;
    }
    words >> verb;
    bool good = true;
    if (verb == "click-button") {
      e.kind = ScriptedEvent::Kind::ClickButton;
      good = static_cast<bool>(words >> e.name);
    } else if (verb == "tap-object") {
      e.kind = ScriptedEvent::Kind::TapObject;
      good = static_cast<bool>(words >> e.index);
    } else if (verb == "click") {
      e.kind = ScriptedEvent::Kind::ClickPoint;
      good = static_cast<bool>(words >> e.x >> e.y);
    } else if (verb == "key") {
      e.kind = ScriptedEvent::Kind::Key;
      good = static_cast<bool>(words >> e.name);
    } else {
      good = false;
    }
    if (!good) {
      log.Error("events: line " + std::to_string(number) + ": cannot read \"" + line + "\"");
      ok = false;
      continue;
    }
    events.push_back(e);
  }
  if (!ok) return std::nullopt;
  return events;
}

}  // namespace desktop
