// trinket-sim: the game headless, in frames of exactly 1/60 s: scripted scenarios, state dumps
// and an autoplay bot. See CommandLine::Help for the modes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/Autoplay.h"
#include "app/sim/CommandLine.h"
#include "app/sim/ScriptRunner.h"
#include "app/sim/SimSession.h"
#include "engine/settings/DataFolderLock.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const sim::CommandLine::Parsed parsed = sim::CommandLine::Parse(args);
  if (!parsed.line) {
    std::cerr << "trinket-sim: " << parsed.error << " (see --help)" << std::endl;
    return sim::ScriptRunner::kScriptError;
  }
  const sim::CommandLine& line = *parsed.line;
  if (line.mode == sim::CommandLine::Mode::Help) {
    std::cout << sim::CommandLine::Help();
    return 0;
  }

  // One owner per data folder; a fresh temporary folder is ours alone anyway.
  std::unique_ptr<engine::DataFolderLock> folderLock;
  if (line.dataDir) {
    std::string why;
    folderLock = engine::DataFolderLock::Acquire(*line.dataDir, why);
    if (!folderLock) {
      std::cerr << "trinket-sim: " << why << "; not starting" << std::endl;
      return sim::ScriptRunner::kScriptError;
    }
  }

  sim::SessionOptions options;
  options.seed = line.seed;
  options.dataDir = line.dataDir;
  options.fromLevel = line.fromLevel;
  options.echoLog = line.echoLog;

  if (line.mode == sim::CommandLine::Mode::Autoplay) {
    sim::SimSession session(options);
    sim::Autoplay autoplay(session, {line.levels, line.powerups}, std::cout, std::cerr);
    return autoplay.Run();
  }

  std::ifstream file;
  if (line.script != "-") {
    std::error_code ec;
    if (!std::filesystem::is_directory(line.script, ec)) file.open(line.script);
    if (!file.is_open()) {
      std::cerr << "trinket-sim: cannot read script '" << line.script << "'" << std::endl;
      return sim::ScriptRunner::kScriptError;
    }
  }
  std::istream& script = line.script == "-" ? std::cin : file;
  sim::SimSession session(options);
  sim::ScriptRunner runner(session, std::cout, std::cerr, line.script == "-" ? "<stdin>" : line.script);
  return runner.Run(script);
}
