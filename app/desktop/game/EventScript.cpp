/*
 * Opens a script, reads it whole and parses it. A failure at either step is logged as an error and
 * gives null, so the caller holds a script only when all of it parsed.
 */
#include "app/desktop/game/EventScript.h"

#include <fstream>
#include <sstream>

#include "app/driver/ScriptFile.h"
#include "engine/core/Log.h"

namespace desktop {

std::optional<driver::ParsedScript> ReadEventScript(const std::filesystem::path& file, engine::Log& log) {
  std::ifstream in;
  if (const std::string refused = driver::OpenScriptFile(file, in); !refused.empty()) {
    log.Error("events: " + refused);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  driver::ParsedScript script = driver::ParseScript(text.str());
  if (!script.Ok()) {
    // The parser knows only the line, so the file name is put in front here.
    log.Error("events: " + file.string() + ":" + std::to_string(script.errorLine) + ": script error: " + script.error);
    return std::nullopt;
  }
  return script;
}

}  // namespace desktop
