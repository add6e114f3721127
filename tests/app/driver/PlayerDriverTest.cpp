// The player driver gives only input a player could give: a press on a covered button is
// refused (and fails a test that tries it), while a click or a key at the same place goes to
// whatever is drawn on top there, as a pointer would.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

// Seven kinds into the bar, then the popup's delay.
void LoseTheLevel(GameHarness& game) {
  const std::vector<int> kinds = game.KindsInPlay();
  for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  ASSERT_TRUE(game.Gm().gameOver);
  game.Seconds(2.5);
  ASSERT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
}

TEST(PlayerDriver, APressOnACoveredButtonIsRefusedAndAClickThereReachesTheCover) {
  GameHarness game;
  game.Settings().SetInt("TotalGold", 150);
  game.StartLevel(6);
  LoseTheLevel(game);

  driver::PlayerDriver driver(game.Engine());
  const std::string refused = driver.Press("PauseGame");
  EXPECT_NE(refused.find("is covered by"), std::string::npos) << refused;
  EXPECT_NONFATAL_FAILURE(game.Press("PauseGame"), "is covered by");

  for (const char* how : {"click", "key"}) {
    SCOPED_TRACE(how);
    if (std::string(how) == "click") game.ClickWhere("PauseGame");
    else EXPECT_EQ(driver.Key("Escape"), ""), game.Frames(1);
    game.Seconds(1.0);
    EXPECT_FALSE(MenuManager::gameIsPause) << "the popup took it";
    EXPECT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
  }
  game.Press("ContinueButtonPay");
  game.Seconds(1.0);
  EXPECT_FALSE(game.Gm().gameOver) << "the popup's own button is in reach";
}

TEST(PlayerDriver, EscapeAndAClickOnTheButtonsPlacePlayAsAPlayerWould) {
  GameHarness game;
  game.Boot();
  game.ClickWhere("PlayButton");
  game.Frames(1);
  ASSERT_EQ(game.Scene().Name(), content::kPlayScene);
  game.Seconds(1.5);

  driver::PlayerDriver driver(game.Engine());
  EXPECT_EQ(driver.Key("Escape"), "");
  game.Seconds(1.0);
  EXPECT_TRUE(MenuManager::gameIsPause);
  EXPECT_NE(driver.Key("F11"), "") << "the headless game knows only its own keys";
  EXPECT_EQ(game.State()["menu"]["gameIsPause"], true) << "the state is the sim's dump";
}

}  // namespace
