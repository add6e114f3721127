// The real `trinket` binary with no X server (SDL's offscreen driver, Mesa's software GL), played
// by a script in trinket-sim's language: it reaches the play scene through the menu's play
// button, a mouse click through SDL collects an object, and a still frame of the main menu
// matches its golden image.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint8_t At(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + c]; }
};

Picture ReadPng(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return p;
  image.format = PNG_FORMAT_RGBA;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) p = {};
  return p;
}

struct GameRun {
  int exitCode = -1;
  std::string log;
};

// Runs trinket offscreen in a fresh data folder; `events` is the script.
GameRun RunGame(const fs::path& dir, const std::string& events, const std::string& args) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "events.txt") << events;
  const fs::path log = dir / "out.log";
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" TRINKET_BINARY "' --data-dir '" +
                              (dir / "data").string() + "' --seed 5 --window 540x960 --events '" +
                              (dir / "events.txt").string() + "' " + args + " > '" + log.string() + "' 2>&1";
  GameRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  run.log = text.str();
  return run;
}

fs::path Scratch(const std::string& name) {
  // One folder per process: two test runs on one machine must not share their files.
  const fs::path dir = fs::temp_directory_path() / ("trinket-desktop-test-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// "window: 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (...), driver offscreen, vsync" gives what
// follows " on "; a line that names no renderer is kept whole.
std::string RendererOf(const std::string& windowLine) {
  const size_t on = windowLine.find(" on ");
  return on == std::string::npos ? windowLine : windowLine.substr(on + 4);
}

bool NoGl(const GameRun& run) { return run.log.find("window:") == std::string::npos; }

double PatchDifference(const Picture& a, const Picture& b, int cx, int cy, int half) {
  double sum = 0;
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x)
      for (int c = 0; c < 3; ++c, ++n) sum += std::abs(int(a.At(x, y, c)) - int(b.At(x, y, c)));
  return n ? sum / n : 0;
}

nlohmann::json ReadState(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

const std::string kToPlay = "boot\nframes 30\npress PlayButton\n";

TEST(DesktopGame, AClickOnAnObjectSendsItToTheBar) {
  const fs::path dir = Scratch("click");
  const GameRun before = RunGame(dir / "before", kToPlay, "--frames 150 --screenshot '" + (dir / "before.png").string() +
                                                              "' --state '" + (dir / "before.json").string() + "'");
  if (NoGl(before)) GTEST_SKIP() << "no GL context could be made here:\n" << before.log;
  ASSERT_EQ(before.exitCode, 0) << before.log;
  const nlohmann::json first = ReadState(dir / "before.json");
  ASSERT_FALSE(first.is_discarded()) << before.log;
  EXPECT_EQ(first["scene"], "Play") << "the menu's play button was pressed";
  ASSERT_FALSE(first["window"]["heap"].empty());

  // Both runs are the same up to frame 150, so the object stands where the first one saw it.
  const nlohmann::json at = first["window"]["heap"][0];
  const GameRun after = RunGame(dir / "after",
                                kToPlay + "frames 119\nclick " + at[0].dump() + " " + at[1].dump() + "\nframes 49\n",
                                "--frames 200 --screenshot '" + (dir / "after.png").string() + "' --state '" +
                                    (dir / "after.json").string() + "'");
  ASSERT_EQ(after.exitCode, 0) << after.log;
  const nlohmann::json state = ReadState(dir / "after.json");
  ASSERT_FALSE(state.is_discarded()) << after.log;
  ASSERT_EQ(state["gm"]["tileBar"].size(), 1u) << "the clicked object went to the bar";
  EXPECT_EQ(state["gm"]["inPlay"].size(), 11u);
  EXPECT_EQ(state["frame"], 200);

  const Picture a = ReadPng(dir / "before.png"), b = ReadPng(dir / "after.png");
  ASSERT_EQ(a.width, 540);
  ASSERT_EQ(a.height, 960);
  ASSERT_EQ(b.width, a.width);
  // Screen points of the 1080-wide game view; the window is half that.
  const int x = static_cast<int>(state["window"]["barSlot0"][0].get<double>() / 2);
  const int y = static_cast<int>(state["window"]["barSlot0"][1].get<double>() / 2);
  EXPECT_GT(PatchDifference(a, b, x, y, 10), 20.0) << "the first bar slot shows the object at (" << x << ", " << y << ")";
}

// Esc is the pause button's key: it pauses a level in play, and does nothing while the lose
// popup covers the button (a pause there would hide the popup and leave no way on).
TEST(DesktopGame, EscPausesPlayButNotThroughThePopupOverThePauseButton) {
  const fs::path dir = Scratch("esc");
  auto stateAfter = [&](const std::string& name, const std::string& events) {
    const GameRun run = RunGame(dir / name, "set int SavedLevel 30\n" + kToPlay + events,
                                "--frames 700 --state '" + (dir / name / "state.json").string() + "'");
    if (NoGl(run)) return nlohmann::json();
    EXPECT_EQ(run.exitCode, 0) << run.log;
    return ReadState(dir / name / "state.json");
  };
  const nlohmann::json playing = stateAfter("playing", "frames 170\nkey Escape\n");
  if (playing.is_null()) GTEST_SKIP() << "no GL context could be made here";
  EXPECT_EQ(playing["menu"]["gameIsPause"], true);
  EXPECT_EQ(playing["gm"]["gameOver"], false);

  // Seven kinds into the bar (the same seed deals the same level): the lose popup opens two
  // seconds later.
  std::vector<int> kinds;
  for (const auto& id : playing["gm"]["inPlay"])
    if (std::find(kinds.begin(), kinds.end(), id.get<int>()) == kinds.end()) kinds.push_back(id.get<int>());
  ASSERT_GE(kinds.size(), 7u);
  std::string fill = "frames 170\n";
  for (int i = 0; i < 7; ++i) fill += "tap " + std::to_string(kinds[static_cast<size_t>(i)]) + "\nframes 29\n";
  const nlohmann::json lost = stateAfter("lost", fill + "wait 3\nkey Escape\n");
  EXPECT_EQ(lost["gm"]["tileBar"].size(), 7u);
  EXPECT_EQ(lost["gm"]["gameOver"], true);
  EXPECT_EQ(lost["lose"]["shown"], true);
  EXPECT_EQ(lost["menu"]["gameIsPause"], false) << "the popup took the click";
}

// A bad command line is refused before any window opens, so a script never waits on a game.
TEST(DesktopGame, BadOptionsAreRefusedAtOnce) {
  const fs::path dir = Scratch("options");
  std::ofstream(dir / "bad.txt") << "boot\npress\n";
  for (const std::string& args : std::vector<std::string>{"--frames -3", "--frames abc", "--frames", "--seed abc", "--window 540x960junk",
                                 "--window 540x", "--window 10x10", "--bogus", "--bogus 5", "--screenshot x.png",
                                 // A folder is no script, and a script is checked whole before a window opens.
                                 "--events " + dir.string(), "--events " + (dir / "bad.txt").string(),
                                 "--events " + (dir / "missing.txt").string()}) {
    const std::string command = "SDL_VIDEODRIVER=none '" TRINKET_BINARY "' " + args + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
}

// A script runs as in trinket-sim: its dumps on standard output, and a failed expect or a
// refused press ends the run with the sim's exit codes, naming the line.
TEST(DesktopGame, AScriptFailsAsTheSimsDoes) {
  const fs::path dir = Scratch("script");
  const GameRun passed = RunGame(dir / "passed", "boot\nexpect /scene \"MainMenu\"\ndump\n", "--frames 5");
  if (NoGl(passed)) GTEST_SKIP() << "no GL context could be made here:\n" << passed.log;
  EXPECT_EQ(passed.exitCode, 0) << passed.log;
  EXPECT_NE(passed.log.find("{\"frame\":0,\"scene\":\"MainMenu\""), std::string::npos) << passed.log;

  const GameRun failed = RunGame(dir / "failed", "boot\nframes 2\nexpect /scene \"Play\"\nframes 100\n", "--frames 50");
  EXPECT_EQ(failed.exitCode, 1) << failed.log;
  EXPECT_NE(failed.log.find("events.txt:3: expect /scene failed"), std::string::npos) << failed.log;

  const GameRun refused = RunGame(dir / "refused", "boot\npress NextLevel\n", "--frames 50");
  EXPECT_EQ(refused.exitCode, 2) << refused.log;
  EXPECT_NE(refused.log.find("events.txt:2: script error: no active button is bound to 'NextLevel'"), std::string::npos)
      << refused.log;
}

// The main menu has no physics in it: the same frame every run on one machine's software GL.
// Compares a screenshot with its golden thumbnail (54 x 96, box-filtered), or writes the golden
// with TRINKET_UPDATE_GOLDEN=1. A golden belongs to one renderer: on another the check is skipped
// and the test output says so.
void ExpectMatchesGolden(const GameRun& run, const fs::path& shot, const std::string& name) {
  const Picture picture = ReadPng(shot);
  ASSERT_EQ(picture.width, 540);
  constexpr int kStep = 10;
  std::vector<int> thumb;
  for (int ty = 0; ty < picture.height / kStep; ++ty)
    for (int tx = 0; tx < picture.width / kStep; ++tx)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = 0; y < kStep; ++y)
          for (int x = 0; x < kStep; ++x) sum += picture.At(tx * kStep + x, ty * kStep + y, c);
        thumb.push_back(sum / (kStep * kStep));
      }

  const fs::path golden = fs::path(TRINKET_GOLDEN_DIR) / (name + ".txt");
  // The golden image belongs to one renderer: another one's pixels differ, so it is not compared.
  const size_t at = run.log.find("window:");
  ASSERT_NE(at, std::string::npos) << run.log;
  const std::string rendererLine = run.log.substr(at, run.log.find('\n', at) - at);
  if (std::getenv("TRINKET_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    out << rendererLine << "\n";
    for (size_t i = 0; i < thumb.size(); ++i) out << thumb[i] << ((i + 1) % 3 ? ' ' : '\n');
    GTEST_SKIP() << "wrote " << golden;
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << "no golden image " << golden << "; make one with TRINKET_UPDATE_GOLDEN=1";
  std::string recordedRenderer;
  std::getline(in, recordedRenderer);
  if (RendererOf(recordedRenderer) != RendererOf(rendererLine))
    GTEST_SKIP() << "the golden image " << name << " was not compared: it was made on \"" << RendererOf(recordedRenderer)
                 << "\" and this run drew on \"" << RendererOf(rendererLine)
                 << "\"; TRINKET_UPDATE_GOLDEN=1 makes one for this renderer";
  std::vector<int> expected((std::istream_iterator<int>(in)), std::istream_iterator<int>());
  ASSERT_EQ(expected.size(), thumb.size());
  int worst = 0;
  double total = 0;
  for (size_t i = 0; i < thumb.size(); ++i) {
    const int d = std::abs(thumb[i] - expected[i]);
    worst = std::max(worst, d);
    total += d;
  }
  EXPECT_LE(worst, 3) << name << ": a thumbnail pixel moved; if the look changed on purpose, run with "
                      << "TRINKET_UPDATE_GOLDEN=1 and look at " << shot;
  EXPECT_LE(total / static_cast<double>(thumb.size()), 0.5);
}

TEST(DesktopGame, TheMainMenuMatchesItsGoldenImage) {
  const fs::path dir = Scratch("golden");
  const fs::path shot = dir / "menu.png";
  const GameRun run = RunGame(dir, "", "--frames 10 --screenshot '" + shot.string() + "'");
  if (NoGl(run)) GTEST_SKIP() << "no GL context could be made here:\n" << run.log;
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ExpectMatchesGolden(run, shot, "main_menu");
}

// A generated level's heap on a fixed seed, settled: holds the framing of the table between the
// top bar and the bar, and the bar's wells centred on their tray.
TEST(DesktopGame, ASettledGeneratedLevelMatchesItsGoldenImage) {
  const fs::path dir = Scratch("golden-play");
  const fs::path shot = dir / "play.png";
  const GameRun run = RunGame(dir, "set int SavedLevel 30\nboot\npress PlayButton\nwait 6\n",
                              "--frames 400 --screenshot '" + shot.string() + "'");
  if (NoGl(run)) GTEST_SKIP() << "no GL context could be made here:\n" << run.log;
  ASSERT_EQ(run.exitCode, 0) << run.log;
  ExpectMatchesGolden(run, shot, "generated_level");
}

}  // namespace
