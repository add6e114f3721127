// trinket-sim's platforms as a program: the video-continue script stays on the popup on the
// desktop and stops at its first native line; --platform android without a Java VM, or a report
// before any ad call, is a script error; the SDK's failures at start are one log line each.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct SimRun {
  int code = -1;
  std::string out, err;
};

// The folder is named after the process, so test programs running side by side don't meet; calls
// within one process share the name and must follow one another. The shell gets args as it is, so
// callers quote their own paths.
SimRun Sim(const std::string& args, const std::string& input = "") {
  const fs::path dir = fs::temp_directory_path() / ("trinket-native-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the input is in the file before
  // the program starts.
  std::ofstream(dir / "in.txt") << input;
  const std::string command = "'" TRINKET_SIM_EXE "' " + args + " < '" + (dir / "in.txt").string() + "' > '" +
                              (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  SimRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  run.out = read(dir / "out.txt");
  run.err = read(dir / "err.txt");
  fs::remove_all(dir);
  return run;
}

// Takes the last line that isn't empty. With "a", a newline, "{}" and a newline, end is 3 and
// start is 1, so the cut begins at 2. The length end + 1 can reach beyond the line, but just
// newlines follow there and JSON skips them. Output without any text makes parse throw.
nlohmann::json LastDump(const std::string& out) {
  const size_t end = out.find_last_not_of('\n');
  const size_t start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1));
}

TEST(SimNative, TheVideoScriptOnTheDesktopStaysOnThePopupAndRefusesItsNativeLine) {
  const SimRun run = Sim("--script '" TRINKET_SCENARIO_DIR "/video_continue.sim' --seed 3");
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_NE(run.err.find("video_continue.sim:31: script error: native report-from-thread: this run is on the desktop "
                         "platform"),
            std::string::npos)
      << run.err;
  const nlohmann::json state = LastDump(run.out);
  EXPECT_EQ(state["lose"]["shown"], true);
  EXPECT_EQ(state["gm"]["gameOver"], true);
  EXPECT_EQ(state["gm"]["tileBar"].size(), 7u);
  // Each inner pair starts with a string, so nlohmann builds an object here, and comparing it
  // whole also rules out further keys.
  EXPECT_EQ(state["native"], nlohmann::json({{"platform", "desktop"}, {"calls", nlohmann::json::array()}}));
}

TEST(SimNative, AndroidWithoutAJavaVmOrACallbackIsAScriptError) {
  SimRun run = Sim("--platform android --jvm /nonexistent/libjvm.so --script -", "boot\n");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("no Java VM found"), std::string::npos) << run.err;

  run = Sim("--platform android --script -", "boot\nnative report 1\n");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("<stdin>:2: script error: native report: no ad callback"), std::string::npos) << run.err;
}

TEST(SimNative, AFailingSdkAtTheMainMenusStartIsOneLogLine) {
  // The native lines come before boot because the main menu calls the SDK as it starts; set later,
  // they would miss those calls.
  const SimRun run = Sim("--platform android --script -",
                      "native throw getServiceEmail\nnative channel 2\nnative email kefu@example.com\nboot\ndump\n");
  EXPECT_EQ(run.code, 0) << run.err;
  const nlohmann::json state = LastDump(run.out);
  int failures = 0;
  for (const auto& line : state["log"]) failures += line.get<std::string>().find("VEXA_GAME getServiceEmail failed") == 0;
  EXPECT_EQ(failures, 1);
  // The call that threw is recorded as well, and the order counts.
  EXPECT_EQ(state["native"]["calls"], nlohmann::json({"getServiceEmail", "getChannel", "getChannel"}));
  EXPECT_EQ(state["scene"], "MainMenu");
}

TEST(SimNative, HelpDocumentsThePlatformAndTheNativeCommands) {
  const SimRun run = Sim("--help");
  EXPECT_EQ(run.code, 0);
  for (const char* text : {"--platform P", "--class-path", "native report-from-thread CODE", "native remote KEY TEXT",
                           "native.calls", "native{platform, calls}"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

}  // namespace
