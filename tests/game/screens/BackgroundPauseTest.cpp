// Leaving the window during a level pauses it as the pause button would, and the pause stays
// until the player resumes; a screen already up, the how-to pages or the main menu are left alone.
#include <gtest/gtest.h>

#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

void Leave(GameHarness& game) {
  game.Engine().AppStates().Notify(engine::AppState::Background);
  game.Frames(1);
}

void ComeBack(GameHarness& game) {
  game.Engine().AppStates().Notify(engine::AppState::Foreground);
  game.Frames(1);
}

TEST(BackgroundPause, LeavingTheWindowPausesTheLevelUntilThePlayerResumes) {
  GameHarness game;
  game.StartLevel(3);
  Leave(game);
  EXPECT_EQ(game.Menu().CurrentScreen(), Screen::Pause);
  EXPECT_TRUE(MenuManager::gameIsPause);
  ComeBack(game);
  game.Seconds(3.0);
  EXPECT_EQ(game.Menu().CurrentScreen(), Screen::Pause);
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 0.f);
  game.Press("ResumeGame");
  game.Seconds(1.0);
  EXPECT_EQ(game.Menu().CurrentScreen(), Screen::None);
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 1.f);

  Leave(game);  // a second time works like the first
  EXPECT_EQ(game.Menu().CurrentScreen(), Screen::Pause);
}

TEST(BackgroundPause, AScreenAlreadyUpTheHowToPagesAndTheMainMenuAreLeftAlone) {
  {
    GameHarness game;
    game.Boot();
    Leave(game);
    EXPECT_FALSE(MenuManager::gameIsPause);
    EXPECT_EQ(game.Menu().CurrentScreen(), Screen::None);
  }
  {
    GameHarness game;
    game.StartLevel(3);
    game.Press("HowToPlayButton");
    Leave(game);
    EXPECT_EQ(game.Menu().CurrentScreen(), Screen::None);
    EXPECT_EQ(game.Menu().HowToLayer(), HowTo::Open);
  }
  {
    GameHarness game;
    game.StartLevel(3);
    const std::vector<int> kinds = game.KindsInPlay();
    for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
    game.Seconds(2.5);
    ASSERT_EQ(game.Menu().CurrentScreen(), Screen::Lose);
    Leave(game);
    EXPECT_EQ(game.Menu().CurrentScreen(), Screen::Lose);
  }
}

}  // namespace
