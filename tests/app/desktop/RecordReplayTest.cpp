// A game played on the desktop with --record replays in trinket-sim to the same state: the
// recording holds the seed, the settings at boot, every pointer event, Escape and frame length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs the desktop game offscreen on `events` in a fresh data folder of `dir`.
int Desktop(const fs::path& dir, const std::string& events, const std::string& args) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "events.txt") << events;
  return Shell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" TRINKET_BINARY "' --data-dir " + Q(dir / "data") +
               " --seed 5 --window 540x960 --events " + Q(dir / "events.txt") + " " + args + " > " + Q(dir / "out.log") +
               " 2>&1");
}

// What both front ends dump alike: everything but the window's part, the sim's native part, the
// sounds (the desktop's go to its device) and the device lines of the desktop's log.
nlohmann::json Shared(nlohmann::json state) {
  for (const char* key : {"window", "native", "sounds"}) state.erase(key);
  nlohmann::json log = nlohmann::json::array();
  for (const auto& line : state["log"]) {
    const std::string text = line.get<std::string>();
    if (text.rfind("window:", 0) != 0 && text.rfind("audio:", 0) != 0) log.push_back(line);
  }
  state["log"] = log;
  return state;
}

TEST(RecordReplay, ADesktopGameReplaysInTheSimToTheSameState) {
  const fs::path dir = fs::temp_directory_path() / ("trinket-record-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string toPlay = "set int SavedLevel 2\nboot\nframes 30\npress PlayButton\n";
  // Where the heap's objects stand once it has settled, to click them as a player would.
  ASSERT_EQ(Desktop(dir / "look", toPlay, "--frames 150 --state " + Q(dir / "look.json")), 0) << Read(dir / "look" / "out.log");
  const nlohmann::json look = nlohmann::json::parse(Read(dir / "look.json"));
  if (look["log"].empty() || look["log"][0].get<std::string>().rfind("window:", 0) != 0)
    GTEST_SKIP() << "no GL context could be made here";
  const nlohmann::json& heap = look["window"]["heap"];
  // Three objects of three kinds: no merge, so the level goes on with them in the bar.
  std::vector<size_t> pick;
  for (size_t i = 0; i < heap.size() && pick.size() < 3; ++i)
    if (std::none_of(pick.begin(), pick.end(), [&](size_t j) { return look["gm"]["heap"][j] == look["gm"]["heap"][i]; }))
      pick.push_back(i);
  ASSERT_EQ(pick.size(), 3u);
  auto click = [&](int n) { return "click " + heap[pick[n]][0].dump() + " " + heap[pick[n]][1].dump() + "\n"; };

  // Fixed frames, then frames of other lengths, as a real-time loop has them.
  const std::string game = toPlay + "frames 119\n" + click(0) + "step 0.025 10\n" + click(1) + "step 0.0123 7\n" +
                           "key Escape\nwait 1\npress ResumeGame\nwait 0.5\n" + click(2) + "frames 30\n";
  ASSERT_EQ(Desktop(dir / "rec", game, "--frames 420 --record " + Q(dir / "game.sim") + " --state " + Q(dir / "desktop.json")), 0)
      << Read(dir / "rec" / "out.log");
  const std::string recording = Read(dir / "game.sim");
  for (const char* line : {"\nseed 5\n", "\nset int SavedLevel 2\n", "\nboot\n", "\nstep 0.025 10\n", "\nstep 0.0123 7\n",
                           "\nkeypress Escape", "\ndown ", "\nup "})
    EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
  EXPECT_EQ(recording.find("\npress "), std::string::npos) << "a press is recorded as the click on its button";

  // The replay: the recording and a dump, on a fresh data folder and no seed of its own.
  std::ofstream(dir / "replay.sim") << recording << "dump\n";
  ASSERT_EQ(Shell("'" TRINKET_SIM_EXE "' --script " + Q(dir / "replay.sim") + " > " + Q(dir / "sim.json") + " 2> " +
                  Q(dir / "sim.err")),
            0)
      << Read(dir / "sim.err");
  const nlohmann::json desktop = nlohmann::json::parse(Read(dir / "desktop.json"));
  const nlohmann::json sim = nlohmann::json::parse(Read(dir / "sim.json"));
  EXPECT_EQ(desktop["frame"], 420);
  EXPECT_EQ(desktop["scene"], "Play");
  EXPECT_FALSE(desktop["gm"]["tileBar"].empty()) << "the clicks collected objects";
  EXPECT_EQ(Shared(sim).dump(), Shared(desktop).dump());
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
