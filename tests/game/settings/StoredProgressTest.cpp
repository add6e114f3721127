/*
 * Plays level 0 to victory against a settings file in a temporary directory, then checks what the
 * step to the next level stores there. The tests share one path: the harness opens the directory,
 * the level is won, and pressing NextLevel writes level, points and gold. Variations interrupt
 * that write, start it near INT_MAX, or boot from a file with odd values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/hud/Timer.h"
#include "game/settings/StoredKeys.h"
#include "tests/game/support/GameHarness.h"

namespace fs = std::filesystem;
using testsupport::GameHarness;

namespace {

class StoredProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "trinket-progress-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string's own buffer, so the finished path
    // can be copied to dir_ only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Level 0 won by tapping every kind three times, up to the victory screen.
  static void WinLevelZero(GameHarness& game) {
    game.StartLevel(0);
    // KindsInPlay returns its own vector, so the taps can change the level's item list without
    // disturbing this loop.
    for (int kind : game.KindsInPlay())
      for (int i = 0; i < 3; ++i) game.TapKind(kind);
    game.Seconds(2.0);
    ASSERT_TRUE(game.Menu().IsWinning());
  }

  fs::path dir_;
};

TEST_F(StoredProgress, TheNextLevelStepStoresLevelPointsAndGoldAsOneChange) {
  GameHarness game(12345, dir_);
  WinLevelZero(game);
  int renames = 0;
  // Hooked only after the win, so writes made by setup and boot are not counted. One rename for
  // three changed keys shows that they reach the file together.
  game.Settings().SetBeforeRenameHookForTest([&] { ++renames; });
  game.Press("NextLevel");
  game.Seconds(0.7);
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(game.Settings().GetInt("SavedLevel", -1), 1);
  EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), 25);
  EXPECT_GT(game.Settings().GetInt("TotalPoint", -1), 0);
}

TEST_F(StoredProgress, AKillDuringTheNextLevelWriteLeavesTheWonLevelToPlayAgain) {
  {
    GameHarness game(12345, dir_);
    WinLevelZero(game);
    // Throwing just before the rename stands in for a process killed mid-write: the new contents
    // never replace settings.json.
    game.Settings().SetBeforeRenameHookForTest([] { throw std::runtime_error("killed"); });
    game.Press("NextLevel");
    EXPECT_THROW(game.Seconds(0.7), std::runtime_error);
  }
  std::ifstream in(dir_ / "settings.json");
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json stored = nlohmann::json::parse(text.str());
  EXPECT_EQ(stored, nlohmann::json({{"HowToSeen", 1}, {"SavedLevel", 0}, {"joingame", 1}})) << "level 0 still to win, with its reward";
}

TEST_F(StoredProgress, TotalsNearTheLimitSaturateInsteadOfWrapping) {
  GameHarness game(12345, dir_);
  // The level pays 25 gold, so this total would pass INT_MAX by 15 if it were not clamped.
  game.Settings().SetInt("TotalGold", INT_MAX - 10);
  game.Settings().SetInt("TotalPoint", INT_MAX - 5);
  WinLevelZero(game);
  EXPECT_EQ(game.Menu().goldCoin, INT_MAX);
  game.Press("NextLevel");
  game.Seconds(0.7);
  EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), INT_MAX);
  EXPECT_EQ(game.Settings().GetInt("TotalPoint", -1), INT_MAX);
  EXPECT_EQ(game.Settings().GetInt("SavedLevel", -1), 1);

  EXPECT_EQ(game::StoredKeys::Add("SavedLevel", INT_MAX, 1), INT_MAX);
  // Totals have a floor as well: 5 - 100 gives 0, not -95.
  EXPECT_EQ(game::StoredKeys::Add("TotalGold", 5, -100), 0);
  EXPECT_EQ(game::StoredKeys::Add("TotalGold", INT_MIN, -1), 0);
}

TEST_F(StoredProgress, HandEditedValuesOutOfRangeStartTheGameOnDefaults) {
  std::ofstream(dir_ / "settings.json")
      << R"({"TimeSetting": 0, "TotalGold": -50, "PencilAmount": -3, "SavedLevel": 12.0, "ClockAmount": 2.5})";
  GameHarness game(12345, dir_);
  // Booted by hand because StartLevel would overwrite the SavedLevel under test.
  game.Boot();
  game.Press("PlayButton");
  game.Frames(1);
  EXPECT_EQ(GameManager::levelNo, 12) << "a float with no fraction is that level";
  EXPECT_NEAR(game.Gm().timer->timeRemaining, 300.f, 0.1f);
  EXPECT_EQ(game.Menu().goldCoin, 0);
  EXPECT_EQ(game.Gm().PencilAmount(), 5);
  EXPECT_EQ(game.Gm().ClockAmount(), 5);
  for (const char* key : {"\"TimeSetting\" = 0", "\"TotalGold\" = -50", "\"PencilAmount\" = -3", "\"ClockAmount\" = 2.5"})
    EXPECT_EQ(game.CountLogged(key), 1) << key;
  // 12.0 is accepted as 12, so unlike the four rejected values it leaves no log line.
  EXPECT_FALSE(game.Logged("\"SavedLevel\""));
}

}  // namespace
