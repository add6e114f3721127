// The real `trinket` binary with no X server (SDL's offscreen driver, Mesa's software GL): it
// reaches the play scene through the menu's play button, an injected mouse click collects an
// object, and a still frame of the main menu matches its golden image.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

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

// Runs trinket offscreen in a fresh data folder; `events` are scripted clicks.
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

bool NoGl(const GameRun& run) { return run.log.find("window:") == std::string::npos; }

double PatchDifference(const Picture& a, const Picture& b, int cx, int cy, int half) {
  double sum = 0;
  int n = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x)
      for (int c = 0; c < 3; ++c, ++n) sum += std::abs(int(a.At(x, y, c)) - int(b.At(x, y, c)));
  return n ? sum / n : 0;
}

TEST(DesktopGame, AClickOnAnObjectSendsItToTheBar) {
  const fs::path dir = Scratch("click");
  const std::string play = "30 click-button PlayButton\n";
  const GameRun before = RunGame(dir / "before", play, "--frames 150 --screenshot '" + (dir / "before.png").string() + "'");
  if (NoGl(before)) GTEST_SKIP() << "no GL context could be made here:\n" << before.log;
  ASSERT_EQ(before.exitCode, 0) << before.log;
  const GameRun after = RunGame(dir / "after", play + "150 tap-object 0\n",
                            "--frames 200 --screenshot '" + (dir / "after.png").string() + "' --state '" +
                                (dir / "state.json").string() + "'");
  ASSERT_EQ(after.exitCode, 0) << after.log;

  std::ifstream stateFile(dir / "state.json");
  const nlohmann::json state = nlohmann::json::parse(stateFile, nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << after.log;
  EXPECT_EQ(state["scene"], "Play") << "the menu's play button was clicked";
  ASSERT_EQ(state["tileBar"].size(), 1u) << "the clicked object went to the bar";
  EXPECT_EQ(state["inPlay"], 11);

  const Picture a = ReadPng(dir / "before.png"), b = ReadPng(dir / "after.png");
  ASSERT_EQ(a.width, 540);
  ASSERT_EQ(a.height, 960);
  ASSERT_EQ(b.width, a.width);
  const int x = static_cast<int>(state["barSlot0"][0].get<double>());
  const int y = static_cast<int>(state["barSlot0"][1].get<double>());
  EXPECT_GT(PatchDifference(a, b, x, y, 10), 20.0) << "the first bar slot shows the object at (" << x << ", " << y << ")";
}

// Esc is the pause button's key: it pauses a level in play, and does nothing while the lose
// popup covers the button (a pause there would hide the popup and leave no way on).
TEST(DesktopGame, EscPausesPlayButNotThroughThePopupOverThePauseButton) {
  const fs::path dir = Scratch("esc");
  auto stateAfter = [&](const std::string& name, const std::string& events) {
    fs::create_directories(dir / name / "data");
    std::ofstream(dir / name / "data" / "settings.json") << R"({"SavedLevel": 30})";
    const GameRun run = RunGame(dir / name, "30 click-button PlayButton\n" + events,
                                "--frames 700 --state '" + (dir / name / "state.json").string() + "'");
    if (NoGl(run)) return nlohmann::json();
    EXPECT_EQ(run.exitCode, 0) << run.log;
    std::ifstream in(dir / name / "state.json");
    return nlohmann::json::parse(in, nullptr, false);
  };
  const nlohmann::json playing = stateAfter("playing", "200 key Escape\n");
  if (playing.is_null()) GTEST_SKIP() << "no GL context could be made here";
  EXPECT_EQ(playing["gameIsPause"], true);
  EXPECT_EQ(playing["gameOver"], false);

  // Seven kinds into the bar: each tap takes the first of the next kind's three.
  std::string fill;
  for (int i = 0; i < 7; ++i) fill += std::to_string(200 + 30 * i) + " tap-object " + std::to_string(2 * i) + "\n";
  const nlohmann::json lost = stateAfter("lost", fill + "600 key Escape\n");
  EXPECT_EQ(lost["tileBar"].size(), 7u);
  EXPECT_EQ(lost["gameOver"], true);
  EXPECT_EQ(lost["gameIsPause"], false) << "the popup took the click";
}

// A bad command line is refused before any window opens, so a script never waits on a game.
TEST(DesktopGame, BadOptionsAreRefusedAtOnce) {
  for (const char* args : {"--frames -3", "--frames abc", "--frames", "--seed abc", "--window 540x960junk",
                           "--window 540x", "--window 10x10", "--bogus", "--bogus 5", "--screenshot x.png"}) {
    const std::string command = "'" TRINKET_BINARY "' " + std::string(args) + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
}

// The main menu has no physics in it: the same frame every run on one machine's software GL.
TEST(DesktopGame, TheMainMenuMatchesItsGoldenImage) {
  const fs::path dir = Scratch("golden");
  const fs::path shot = dir / "menu.png";
  const GameRun run = RunGame(dir, "", "--frames 10 --screenshot '" + shot.string() + "'");
  if (NoGl(run)) GTEST_SKIP() << "no GL context could be made here:\n" << run.log;
  ASSERT_EQ(run.exitCode, 0) << run.log;
  const Picture picture = ReadPng(shot);
  ASSERT_EQ(picture.width, 540);

  // A 54 x 96 box-filtered thumbnail, one "r g b" triple a pixel, rows top to bottom.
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

  const fs::path golden = fs::path(TRINKET_GOLDEN_DIR) / "main_menu.txt";
  // The golden image belongs to one renderer; another one is only compared on purpose.
  const std::string rendererLine = run.log.substr(run.log.find("window:"), run.log.find('\n', run.log.find("window:")) - run.log.find("window:"));
  if (std::getenv("TRINKET_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    out << rendererLine << "\n";
    for (size_t i = 0; i < thumb.size(); ++i) out << thumb[i] << ((i + 1) % 3 ? ' ' : '\n');
    GTEST_SKIP() << "wrote " << golden;
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << "no golden image; make one with TRINKET_UPDATE_GOLDEN=1";
  std::string recordedRenderer;
  std::getline(in, recordedRenderer);
  if (recordedRenderer.substr(recordedRenderer.find(" on ")) != rendererLine.substr(rendererLine.find(" on ")))
    GTEST_SKIP() << "golden image made on " << recordedRenderer << ", this is " << rendererLine;
  std::vector<int> expected((std::istream_iterator<int>(in)), std::istream_iterator<int>());
  ASSERT_EQ(expected.size(), thumb.size());
  int worst = 0;
  double total = 0;
  for (size_t i = 0; i < thumb.size(); ++i) {
    const int d = std::abs(thumb[i] - expected[i]);
    worst = std::max(worst, d);
    total += d;
  }
  EXPECT_LE(worst, 3) << "a thumbnail pixel moved; if the menu changed on purpose, run with TRINKET_UPDATE_GOLDEN=1";
  EXPECT_LE(total / static_cast<double>(thumb.size()), 0.5);
}

}  // namespace
