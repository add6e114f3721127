// trinket-sim's command line: which mode, and the options of the run. Parsing only; a bad
// command line gives a message and never a half-filled run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct CommandLine {
  // No arguments at all, or --help, is Help.
  enum class Mode { Help, Script, Autoplay, Report };

  Mode mode = Mode::Help;
  std::string script;  // a file, or "-" for standard input
  int levels = 0;
  bool powerups = false;
  bool relaxed = false;  // --relaxed: stores "RelaxedMode" = 1 before boot
  uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;
  std::optional<int> fromLevel;
  bool echoLog = false;
  // --report: the folder the report goes to, plays per level, seconds per pick, mistake chance.
  std::string reportDir;
  int runs = 0;
  double pace = 1.5;
  double mistakes = 0.1;
  // The engine's platform: false is the desktop, true Android with the native SDK's stand-in.
  bool android = false;
  // Where the stand-in's classes are, when not beside the executable.
  std::vector<std::filesystem::path> classPath;
  // The Java VM's library, when not the JDK the build was configured with.
  std::filesystem::path jvmLibrary;

  struct Parsed;
  static Parsed Parse(const std::vector<std::string>& args);
  static std::string Help();
};

// A command line, or what is wrong with it.
struct CommandLine::Parsed {
  std::optional<CommandLine> line;
  std::string error;
};

}  // namespace sim
