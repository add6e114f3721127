// Fuzz target: the one script language (trinket-sim's --script and the desktop's --events). Any
// text parses to commands or to one error naming a line; a command's expect value prints.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/driver/ScriptCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const driver::ParsedScript script = driver::ParseScript(text);
  if (!script.Ok() && script.errorLine <= 0) {
    std::fprintf(stderr, "script fuzz: an error that names no line\n");
    std::abort();
  }
  for (const driver::ScriptLine& line : script.lines) {
    if (line.command.kind == driver::ScriptCommand::Kind::Expect) {
      static_cast<void>(line.command.value.dump(-1, ' ', false, driver::Json::error_handler_t::replace));
    }
  }
  return 0;
}
