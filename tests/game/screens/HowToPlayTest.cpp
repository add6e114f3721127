// The how-to pages a first-time player meets by themselves on the first level, once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/settings/Settings.h"
#include "tests/game/support/GameHarness.h"

namespace fs = std::filesystem;
using testsupport::GameHarness;

namespace {

// The page pictures' cameras that are filming now.
int FilmingCameras(GameHarness& game) {
  int n = 0;
  for (const auto& o : game.Scene().Objects())
    if (!o->IsTemplate() && o->Name() == "HowToCamera" && o->ActiveInHierarchy()) ++n;
  return n;
}

// From page `from` on.
void ReadEveryPage(GameHarness& game, size_t from = 0) {
  const size_t pages = game.Menu().howToPlayScreen->ChildCount();
  for (size_t i = from; i < pages; ++i) game.Press("IKnowButton");
  game.Seconds(0.8);
}

TEST(HowToPlay, TheFirstPlayEverOpensThePagesOverLevelZeroAndStoresThatOnce) {
  std::string pattern = (fs::temp_directory_path() / "trinket-howto-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  {
    GameHarness game(12345, dir);
    game.Settings().SetInt("HowToSeen", 0);  // a new device
    game.StartLevel(0);
    EXPECT_EQ(game.Menu().HowToLayer(), HowTo::Open);
    EXPECT_TRUE(game.Reachable("IKnowButton")) << "the first page is on top, its button in reach";
    EXPECT_FALSE(game.Reachable("PauseGame")) << "the pages cover the level";
    EXPECT_EQ(engine::Settings(dir, nullptr).GetInt("HowToSeen", 0), 1) << "stored as the pages open";
    EXPECT_EQ(FilmingCameras(game), 1) << "the first page's picture, and no other";
    game.Press("IKnowButton");
    EXPECT_EQ(FilmingCameras(game), 2);

    ReadEveryPage(game, 1);
    EXPECT_EQ(game.Menu().HowToLayer(), HowTo::Closed);
    EXPECT_EQ(FilmingCameras(game), 0) << "closed pages film nothing";
    EXPECT_TRUE(game.Reachable("PauseGame"));

    // The same level once more, as a restart loads it: nothing opens unasked.
    game.Press("PauseGame");
    game.Press("RestartGame");
    game.Seconds(1.0);
    EXPECT_EQ(game.Menu().HowToLayer(), HowTo::Closed);
    EXPECT_TRUE(game.Reachable("PauseGame"));
  }
  fs::remove_all(dir);
}

// Only level 0 on a device that has never shown the pages; a harness starts with them seen.
TEST(HowToPlay, NoOtherStartOpensThePages) {
  struct Case {
    int level;
    int seen;  // -1: as the harness starts
  };
  for (const Case c : {Case{0, -1}, Case{0, 1}, Case{3, 0}, Case{30, 0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", seen " + std::to_string(c.seen));
    GameHarness game;
    if (c.seen >= 0) game.Settings().SetInt("HowToSeen", c.seen);
    game.StartLevel(c.level);
    EXPECT_EQ(game.Menu().HowToLayer(), HowTo::Closed);
    EXPECT_EQ(game.Settings().GetInt("HowToSeen", -1), c.seen < 0 ? 1 : c.seen) << "nothing stored unasked";
  }
}

}  // namespace
