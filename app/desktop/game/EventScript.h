// The desktop's --events file: a script in the one language that trinket-sim runs too (see
// driver::ScriptCommand), read and checked whole before a window opens. The desktop runs it
// with real SDL events where a player's input has a device (click, key, window).
#pragma once

#include <filesystem>
#include <optional>

#include "app/driver/ScriptCommand.h"

namespace engine {
class Log;
}

namespace desktop {

// Null, with one log line that names the file and the line, when it cannot be read or parsed.
std::optional<driver::ParsedScript> ReadEventScript(const std::filesystem::path& file, engine::Log& log);

}  // namespace desktop
