// One line of a trinket-sim script, parsed: the command and its checked arguments. Parsing
// never touches the game; a line it cannot read gives an error message instead of a command.
//
// Syntax: one command a line; `#` starts a comment (except inside a "double-quoted" JSON
// string of an expect); blank lines are skipped. See ScriptCommand::kHelp for the commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/sim/JsonMatch.h"

namespace sim {

struct ScriptCommand {
  enum class Kind { SetInt, SetFloat, Boot, Press, Tap, Frames, Wait, Native, Dump, Expect };

  Kind kind = Kind::Boot;
  std::string name;   // setting key, button operation, native result
  int number = 0;     // int setting, tap kind, frame count
  int index = 0;      // tap: which object of the kind, from 0
  float real = 0.f;   // float setting, seconds to wait
  std::string path;   // expect: the JSON pointer as written
  Json value;         // expect: the value it must have

  struct Parsed;
  static Parsed Parse(std::string_view line);

  // Whole frames of 1/60 s that cover `seconds` of real time.
  static int FramesFor(double seconds);

  static const char* const kHelp;
};

// A command, nothing (blank or comment) or an error that says what is wrong with the line.
struct ScriptCommand::Parsed {
  std::optional<ScriptCommand> command;
  std::string error;
  bool Ok() const { return error.empty(); }
};

}  // namespace sim
