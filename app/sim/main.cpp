// trinket-sim: the game headless, in fixed frames of 1/60 s: scripted scenarios, state dumps
// and an autoplay bot. See CommandLine::Help for the modes.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/Autoplay.h"
#include "app/sim/CommandLine.h"
#include "app/sim/ReportRun.h"
#include "app/driver/ScriptFile.h"
#include "app/driver/ScriptRunner.h"
#include "app/sim/NativePlatform.h"
#include "app/sim/SimSession.h"
#include "engine/settings/DataFolderLock.h"

// Reads the command line and runs one mode: help, report, autoplay or a script. Help and report
// return early, before the folder lock and the session. The other two share the setup: lock the
// data folder if one was named, copy the options, start Java for Android, then build the session.
// A setup step that fails prints its reason and returns kScriptError; otherwise the mode's own
// result becomes the exit code.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const sim::CommandLine::Parsed parsed = sim::CommandLine::Parse(args);
  if (!parsed.line) {
    std::cerr << "trinket-sim: " << parsed.error << " (see --help)" << std::endl;
    return driver::ScriptRunner::kScriptError;
  }
  const sim::CommandLine& line = *parsed.line;
  if (line.mode == sim::CommandLine::Mode::Help) {
    std::cout << sim::CommandLine::Help();
    return 0;
  }

  if (line.mode == sim::CommandLine::Mode::Report) {
    report::ReportSettings settings;
    // With no level given the report starts from 0.
    settings.from = line.fromLevel.value_or(0);
    settings.levels = line.levels;
    settings.runs = line.runs;
    settings.pace = line.pace;
    settings.mistakes = line.mistakes;
    return sim::ReportRun::Run(settings, line.reportDir, std::cerr);
  }

  // One owner per data folder; a fresh temporary folder is ours alone anyway.
  std::unique_ptr<engine::DataFolderLock> folderLock;
  // The lock is declared before either session, so it is released only after the session is gone.
  if (line.dataDir) {
    std::string why;
    folderLock = engine::DataFolderLock::Acquire(*line.dataDir, why);
    if (!folderLock) {
      std::cerr << "trinket-sim: " << why << "; not starting" << std::endl;
      return driver::ScriptRunner::kScriptError;
    }
  }

  sim::SessionOptions options;
  options.seed = line.seed;
  options.dataDir = line.dataDir;
  options.fromLevel = line.fromLevel;
  options.echoLog = line.echoLog;

  // Android: the Java VM first, so a missing one stops the run before any frame.
  std::unique_ptr<engine::JavaBridge> java;
  // On other runs `java` stays null, which makes the session a desktop one.
  if (line.android) {
    std::string why;
    java = sim::StartAndroidJava(line.classPath, line.jvmLibrary, why);
    if (!java) {
      std::cerr << "trinket-sim: " << why << std::endl;
      return driver::ScriptRunner::kScriptError;
    }
  }

  if (line.mode == sim::CommandLine::Mode::Autoplay) {
    sim::SimSession session(options, std::move(java));
    sim::AutoplayOptions play;
    play.levels = line.levels;
    play.usePowerups = line.powerups;
    play.relaxed = line.relaxed;
    sim::Autoplay autoplay(session, play, std::cout, std::cerr);
    return autoplay.Run();
  }

  // Declared out here because `script` may refer to it until the run ends. For "-" it stays
  // unopened and standard input is read.
  std::ifstream file;
  if (line.script != "-") {
    if (const std::string refused = driver::OpenScriptFile(line.script, file); !refused.empty()) {
      std::cerr << "trinket-sim: " << refused << std::endl;
      return driver::ScriptRunner::kScriptError;
    }
  }
  std::istream& script = line.script == "-" ? std::cin : file;
  // Built after the script is opened, so a script that cannot be opened stops the run before there
  // is an engine.
  sim::SimSession session(options, std::move(java));
  driver::ScriptRunner runner(session, std::cout, std::cerr, line.script == "-" ? "<stdin>" : line.script);
  return runner.Run(script);
}
