// The screens around a level: pause, the sound switches, the lose popup and its continue.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/core/ItemId.h"
#include "game/hud/GameOverTimer.h"
#include "game/hud/Timer.h"
#include "game/audio/SoundManager.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

void FillBarWithoutATriple(GameHarness& game) {
  const std::vector<int> kinds = game.KindsInPlay();
  for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  TK_ASSERT(game.Gm().gameOver, "seven kinds should fill the bar");
}

TEST(Screens, PauseStopsTheClockAfterOneSecondAndResumeRestartsItAfterSevenTenths) {
  GameHarness game;
  game.StartLevel(3);
  auto& timer = *game.Gm().timer;
  game.Press("PauseGame");
  EXPECT_TRUE(MenuManager::gameIsPause);
  const float atPause = timer.timeRemaining;
  game.Seconds(1.0);
  EXPECT_NEAR(timer.timeRemaining, atPause - 1.f, 0.02f) << "the world runs on for the first second";
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 0.f);
  const float paused = timer.timeRemaining;
  game.Seconds(5.0);
  EXPECT_EQ(timer.timeRemaining, paused);
  game.Press("ResumeGame");
  EXPECT_FALSE(MenuManager::gameIsPause);
  game.Seconds(0.7);
  EXPECT_EQ(timer.timeRemaining, paused) << "time stands still until the panel has closed";
  EXPECT_FALSE(game.Menu().menu->ActiveSelf());
  game.Seconds(0.5);
  EXPECT_LT(timer.timeRemaining, paused);
}

TEST(Screens, TheSwitchesMuteTheirChannelAndAreRemembered) {
  GameHarness game;
  game.Settings().SetInt("SoundStatus", 2);  // any value but 1 is off
  game.Boot();
  SoundManager& sound = *SoundManager::instance;
  EXPECT_EQ(sound.sound->Volume(), 0.f);
  EXPECT_EQ(sound.music->Volume(), 1.f);
  EXPECT_TRUE(game.Menu().soundButton->Child(0).ActiveSelf()) << "the off look shows";
  game.TakeSounds();
  game.Press("SoundOn");
  EXPECT_EQ(sound.sound->Volume(), 1.f);
  EXPECT_EQ(game.Settings().GetInt("SoundStatus", -1), 1);
  game.Press("MusicOff");
  EXPECT_EQ(sound.music->Volume(), 0.f);
  EXPECT_EQ(game.TakeSounds(), (std::vector<int>{2, 1}));

  // Both switches come back with the next scene.
  game.Press("PlayButton");
  game.Frames(1);
  EXPECT_EQ(SoundManager::instance->sound->Volume(), 1.f);
  EXPECT_EQ(SoundManager::instance->music->Volume(), 0.f);
}

TEST(Screens, AGoldContinueThrowsTheBarBackAndResumesWithTheFullTime) {
  GameHarness game;
  game.Settings().SetInt("TotalGold", 99);
  game.StartLevel(6);
  GameManager& gm = game.Gm();
  FillBarWithoutATriple(game);
  game.Seconds(2.0);

  // Too little gold: the tip for a second, and nothing else.
  game.Press("ContinueButtonPay");
  EXPECT_TRUE(game.Menu().tipsText->Enabled());
  EXPECT_EQ(game.CountLogged("Not enough Gold coin"), 1);
  game.Seconds(1.0);
  EXPECT_FALSE(game.Menu().tipsText->Enabled());
  EXPECT_EQ(gm.tileBar.size(), 7u);
  EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), 99);

  game.Menu().goldCoin = 100;  // gold comes from won levels; give it here to reach the paid path
  std::vector<engine::ObjectRef> held = gm.tileBar;
  game.Press("ContinueButtonPay");
  game.Press("ContinueButtonPay");  // a second press while the first is under way
  EXPECT_EQ(game.Menu().goldCoin, 0);
  EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), 0);
  game.Frames(1);
  for (const engine::ObjectRef& o : held) EXPECT_FALSE(o.Alive()) << "the bar objects are replaced by copies";
  game.Seconds(0.7);
  EXPECT_TRUE(gm.tileBar.empty());
  EXPECT_FALSE(gm.gameOver);
  EXPECT_TRUE(gm.timer->timerIsRunning);
  EXPECT_FALSE(game.Menu().menu->ActiveSelf());
  EXPECT_FALSE(game.Menu().losePopup->ActiveInHierarchy());
  EXPECT_EQ(game.Menu().losePopup->GetComponent<GameOverTimer>()->ringTime, 15.f);

  // The copies fall into the heap and can be tapped: count them by kind among the live objects.
  game.Seconds(2.0);
  int copies = 0;
  for (const auto& o : game.Scene().Objects()) {
    if (o->IsTemplate() || !o->ActiveInHierarchy() || !o->GetComponent<ItemId>()) continue;
    const bool inPlay = std::find(gm.itemsInCurrentLevel.begin(), gm.itemsInCurrentLevel.end(), o->Handle()) !=
                        gm.itemsInCurrentLevel.end();
    if (inPlay || o->GetComponent<ItemId>()->id <= 0) continue;
    ++copies;
    EXPECT_GT(o->Position().y, -0.1f) << "a copy rests on the floor, not under it";
    EXPECT_TRUE(o->GetComponent<engine::Collider>()->Enabled());
    EXPECT_NEAR(o->LocalScale().x, o->CompareTag("Letters") ? 0.5f : 0.7f, 1e-6f);
  }
  EXPECT_EQ(copies, 7);
}

TEST(Screens, TheLosePopupCountsDownAndReturnsToTheMainMenu) {
  GameHarness game;
  game.StartLevel(6);
  FillBarWithoutATriple(game);
  game.Seconds(2.0);
  GameOverTimer& countdown = *game.Menu().losePopup->GetComponent<GameOverTimer>();
  game.Frames(1);
  EXPECT_EQ(countdown.timeText->GetText(), "15");
  game.Seconds(14.0);
  EXPECT_EQ(countdown.timeText->GetText(), "01");
  game.Seconds(1.1);
  EXPECT_EQ(game.CountLogged("Time has run out!"), 1);
  EXPECT_FALSE(countdown.ringtimerIsRunning);
  game.Seconds(2.0 + 0.7);
  EXPECT_EQ(game.Scene().Index(), 0) << "back at the main menu";
}

}  // namespace

namespace {

TEST(Screens, AResumeInThePausesFirstSecondDoesNotLeaveTheWorldStopped) {
  GameHarness game;
  game.StartLevel(3);
  game.Press("PauseGame");
  game.Seconds(0.2);
  game.Press("ResumeGame");
  game.Seconds(1.5);
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 1.f);
  EXPECT_FALSE(MenuManager::gameIsPause);
  const float before = game.Gm().timer->timeRemaining;
  game.Seconds(0.5);
  EXPECT_LT(game.Gm().timer->timeRemaining, before) << "the level goes on";
}

// A pause and resume in the second before the victory screen: the resume's closing step must
// not hide the victory screen that came up meanwhile, or the won level is left with no way on.
TEST(Screens, AResumeJustBeforeTheVictoryScreenLeavesItUp) {
  GameHarness game;
  game.StartLevel(0);
  for (int kind : game.KindsInPlay())
    for (int i = 0; i < 3; ++i) game.TapKind(kind);
  game.Seconds(0.5);  // the last merge is done; the victory screen comes 1 s later
  ASSERT_FALSE(game.Menu().IsWinning());
  game.Press("PauseGame");
  game.Seconds(0.3);
  game.Press("ResumeGame");
  game.Seconds(2.0);
  EXPECT_TRUE(game.Menu().IsWinning());
  EXPECT_TRUE(game.Menu().menu->ActiveSelf()) << "the resume's closing step leaves the victory screen up";
  EXPECT_TRUE(game.Menu().VictoryScreen()->ActiveSelf());
  EXPECT_FALSE(game.Menu().PausePanel()->ActiveSelf()) << "the pause panel has gone";
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 0.f);
  game.Press("NextLevel");
  game.Seconds(1.0);
  EXPECT_EQ(GameManager::levelNo, 1);
  EXPECT_EQ(game.Settings().GetInt("SavedLevel", -1), 1);
}

// The lose popup opening over a pause pressed in the loss delay: a continue goes back to play,
// with taps taken again.
TEST(Screens, AContinueFromAPopupThatOpenedOverAPauseGoesBackToPlay) {
  GameHarness game;
  game.Settings().SetInt("TotalGold", 100);
  game.StartLevel(6);
  FillBarWithoutATriple(game);
  game.Seconds(1.5);
  game.Press("PauseGame");  // the popup opens over the pause panel half a second later
  game.Seconds(1.5);
  game.Press("ContinueButtonPay");
  game.Seconds(1.0);
  EXPECT_FALSE(game.Gm().gameOver);
  EXPECT_FALSE(MenuManager::gameIsPause) << "the continue goes back to play";
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 1.f);
  game.Seconds(1.0);
  game.TapKind(game.KindsInPlay().front());
  EXPECT_EQ(game.Gm().tileBar.size(), 1u) << "taps are taken again";
}

// Two choices on the lose popup within one closing animation: the first one wins.
TEST(Screens, TheFirstChoiceOnTheLosePopupWinsAndAContinueStopsItsCountdown) {
  struct Case {
    const char* name;
    double waitBeforeFirst;
    const char* first;
    const char* second;
    bool staysInPlay;
    int goldAfter;
  };
  for (const Case c : {Case{"give up, then pay", 2.0, "ReturnToMainMenu", "ContinueButtonPay", false, 150},
                       Case{"pay, then give up", 2.0, "ContinueButtonPay", "ReturnToMainMenu", true, 50},
                       Case{"pay as the countdown ends", 2.0 + 14.6, "ContinueButtonPay", nullptr, true, 50}}) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    game.Settings().SetInt("TotalGold", 150);
    game.StartLevel(6);
    FillBarWithoutATriple(game);
    game.Seconds(c.waitBeforeFirst);
    game.Press(c.first);
    game.Frames(10);
    if (c.second) game.Press(c.second);
    game.Seconds(4.0);
    EXPECT_EQ(game.Scene().Index() == 1, c.staysInPlay);
    EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), c.goldAfter);
    if (c.staysInPlay) {
      EXPECT_FALSE(game.Gm().gameOver);
      // A later loss counts down from 15 again.
      FillBarWithoutATriple(game);
      game.Seconds(2.0 + 3.0);
      EXPECT_NEAR(game.Menu().losePopup->GetComponent<GameOverTimer>()->ringTime, 12.f, 0.1f);
    }
  }
}

// A pause in the loss delay's last moment leaves its stop pending; once the popup has come
// and a continue has gone back to play, that stop must not freeze the world with no panel up.
TEST(Screens, APauseInTheLossDelaysLastMomentLeavesNoStopPendingAfterAContinue) {
  GameHarness game;
  game.Settings().SetInt("TotalGold", 150);
  game.StartLevel(6);
  FillBarWithoutATriple(game);
  game.Seconds(1.8);
  game.Press("PauseGame");
  game.Seconds(0.3);
  game.Press("ContinueButtonPay");
  game.Seconds(3.0);
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 1.f) << "no stop left pending from the pause";
  EXPECT_FALSE(MenuManager::gameIsPause);
}

// A second Resume while the panel closes used to start a second close, which hid a pause opened
// right after the first close.
TEST(Screens, ASecondResumeWhileThePanelClosesCannotHideTheNextPause) {
  GameHarness game;
  game.StartLevel(1);
  game.Press("PauseGame");
  game.Seconds(1.2);
  game.Press("ResumeGame");
  game.Frames(6);
  game.Press("ResumeGame");
  game.Frames(36);
  game.Press("PauseGame");
  game.Seconds(2.0);
  EXPECT_TRUE(game.Menu().menu->ActiveSelf());
  EXPECT_TRUE(game.Menu().PausePanel()->ActiveSelf()) << "the pause panel is up";
}

// The how-to screen opened in the loss delay would stay open under the popup, its buttons out of
// reach.
TEST(Screens, ThePopupClosesTheHowToScreenOpenedInTheLossDelay) {
  GameHarness game;
  game.StartLevel(6);
  FillBarWithoutATriple(game);
  game.Seconds(0.5);
  game.Press("HowToPlayButton");
  game.Seconds(2.0);
  EXPECT_TRUE(game.Menu().LosePopup()->ActiveSelf());
  EXPECT_FALSE(game.Menu().HowToPlayPanel()->ActiveSelf()) << "the popup closes it";
  EXPECT_EQ(game.Menu().HowToPlayIndex(), 1);
}

// A second press on the last how-to page used to leave a stale close behind, which hid the screen
// when it was opened again.
TEST(Screens, ASecondPressOnTheLastHowToPageLeavesNoStaleClose) {
  GameHarness game;
  game.StartLevel(6);
  game.Press("HowToPlayButton");
  for (size_t i = 0; i < game.Menu().howToPlayScreen->ChildCount(); ++i) game.Press("IKnowButton");
  game.Frames(5);
  game.Press("IKnowButton");
  game.Frames(36);
  game.Press("HowToPlayButton");
  game.Seconds(1.0);
  EXPECT_TRUE(game.Menu().HowToPlayPanel()->ActiveSelf()) << "reopened, and no stale close hides it";
}

TEST(Screens, NoContinueOnceThePopupsCountdownHasRunOut) {
  GameHarness game;
  game.Settings().SetInt("TotalGold", 150);
  game.StartLevel(6);
  FillBarWithoutATriple(game);
  game.Seconds(2.0 + 15.2);
  ASSERT_TRUE(game.Logged("Time has run out!"));
  game.Press("ContinueButtonPay");
  EXPECT_EQ(game.Menu().goldCoin, 150);
  EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), 150) << "no gold taken for a level that is being left";
  game.Seconds(2.8);
  EXPECT_EQ(game.Scene().Index(), 0);
}

}  // namespace
