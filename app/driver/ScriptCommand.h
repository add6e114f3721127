// The script language that drives the game from outside (trinket-sim's --script, the desktop's
// --events): one line parsed into a command with checked arguments, or a whole text into its
// commands. Parsing never touches the game; a line it cannot read gives an error message
// instead of a command.
//
// Syntax: one command a line; `#` starts a comment (except inside a "double-quoted" JSON
// string of an expect); blank lines are skipped. ScriptCommand::Help() lists the commands. A new
// command is one row of the table in ScriptCommand.cpp and one case in ScriptRunner::Execute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "app/driver/JsonMatch.h"

namespace driver {

struct ScriptCommand {
  enum class Kind {
    SetInt, SetFloat, Seed, Boot, Press, Tap, Click, Key, Window, Frames, Wait, Step, Down, Up, Move, KeyPress, App,
    Native, Dump, Expect
  };

  // An expect value nested deeper than this is refused: nothing the state holds is that deep,
  // and reading or printing a deeper one would exhaust the stack.
  static constexpr int kMaxExpectDepth = 64;

  Kind kind = Kind::Boot;
  std::string name;   // setting key, button operation, key name, native's what (channel, report, ...)
  std::string key;    // native: the remote key, or the method that is to fail
  int number = 0;     // int setting, tap kind, frame count, window width
  uint64_t seed = 0;  // seed
  int index = 0;      // tap: which object of the kind, from 0; window height
  float real = 0.f;   // float setting, seconds to wait, a step's frame length
  glm::vec2 point{0.f};  // click, down, up, move: screen point
  std::string path;   // expect: the JSON pointer as written
  Json value;         // expect: the value it must have; native: the text (a string, or null)

  struct Parsed;
  static Parsed Parse(std::string_view line);

  // The commands and the script's rules, for --help.
  static std::string Help();
};

// A command, nothing (blank or comment) or an error that says what is wrong with the line.
struct ScriptCommand::Parsed {
  std::optional<ScriptCommand> command;
  std::string error;
  bool Ok() const { return error.empty(); }
};

struct ScriptLine {
  int number = 0;  // from 1
  ScriptCommand command;
};

// A whole script's commands, or the first line that could not be read.
struct ParsedScript {
  std::vector<ScriptLine> lines;
  int errorLine = 0;
  std::string error;
  bool Ok() const { return error.empty(); }
};

// Parses a script held in memory without running any of it (for front ends that check a file
// before they open a window, and for fuzzing). Lines end at '\n'; a trailing '\r' is ignored.
ParsedScript ParseScript(std::string_view text);

}  // namespace driver
