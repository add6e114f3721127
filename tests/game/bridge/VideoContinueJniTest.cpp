// The continue by video on Android, through the JNI bridge and the native SDK's stand-in: a SUCC
// reported from a Java thread continues the popup once, 0.1 s of game time later; any other code,
// a late SUCC or a failing SDK leaves the game as it was.
#include <gtest/gtest.h>

#include "app/standin/StandInControl.h"
#include "engine/ui/Button.h"
#include "game/hud/GameOverTimer.h"
#include "tests/engine/java/TestJvm.h"
#include "tests/game/support/GameHarness.h"

namespace {

using testsupport::GameHarness;

class VideoContinue : public testing::Test {
 protected:
  VideoContinue() : game(12345, std::nullopt, engine::RuntimePlatform::Android) {
    game.Engine().SetJavaBridge(testsupport::StartTestJvm());
    StandIn().Reset();
  }

  standin::StandInControl StandIn() { return standin::StandInControl(game.Engine().Java()); }

  // Level 6, seven kinds in the bar, and the popup up.
  void Lose() {
    game.StartLevel(6);
    const std::vector<int> kinds = game.KindsInPlay();
    for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
    ASSERT_TRUE(game.Gm().gameOver);
    game.Seconds(2.0);
    ASSERT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
    StandIn().Reset();  // forget the main menu's questions
  }

  GameOverTimer& Countdown() { return *game.Menu().losePopup->GetComponent<GameOverTimer>(); }
  bool AllAlive(const std::vector<engine::ObjectRef>& objects) {
    return std::all_of(objects.begin(), objects.end(), [](const engine::ObjectRef& o) { return o.Alive(); });
  }

  GameHarness game;
};

TEST_F(VideoContinue, SuccFromAJavaThreadContinuesOnceAfterATenthOfASecond) {
  Lose();
  const int gold = game.Menu().goldCoin;
  const std::vector<engine::ObjectRef> held = game.Gm().tileBar;
  game.Press("ContinueButtonAds");
  EXPECT_EQ(StandIn().Calls(), std::vector<std::string>{"showVideo"});

  StandIn().ReportFromThread({2, 1});  // SHOW, then SUCC, from the stand-in's own thread
  EXPECT_TRUE(AllAlive(held)) << "nothing happens off the game thread";
  game.Frames(1);  // the results run in this frame; the 0.1 s wait starts
  StandIn().ReportFromThread({1});  // a second SUCC for the same popup
  game.Seconds(0.05);
  EXPECT_TRUE(AllAlive(held));
  EXPECT_EQ(game.Gm().tileBar.size(), 7u);
  game.Seconds(0.06);
  for (const engine::ObjectRef& o : held) EXPECT_FALSE(o.Alive()) << "thrown back after 0.1 s";

  game.Seconds(0.7);
  EXPECT_TRUE(game.Gm().tileBar.empty());
  EXPECT_FALSE(game.Gm().gameOver);
  EXPECT_FALSE(game.Menu().losePopup->ActiveInHierarchy());
  EXPECT_EQ(game.Menu().goldCoin, gold) << "a video continue costs nothing";

  // One more SUCC long after: the popup is gone, nothing comes back.
  const size_t objects = game.Scene().Objects().size();
  StandIn().ReportFromThread({1});
  game.Seconds(1.0);
  EXPECT_FALSE(game.Menu().losePopup->ActiveInHierarchy());
  EXPECT_FALSE(game.Gm().gameOver);
  EXPECT_EQ(game.Scene().Objects().size(), objects);
  EXPECT_EQ(StandIn().Calls(), std::vector<std::string>{"showVideo"});
}

TEST_F(VideoContinue, AnyOtherResultLeavesThePopupAndItsCountdownRunning) {
  Lose();
  game.Press("ContinueButtonAds");
  const float before = Countdown().ringTime;
  StandIn().ReportFromThread({2, 3, 0, 4, 9});
  game.Seconds(1.0);
  EXPECT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
  EXPECT_EQ(game.Gm().tileBar.size(), 7u);
  EXPECT_TRUE(Countdown().ringtimerIsRunning);
  EXPECT_NEAR(Countdown().ringTime, before - 1.f, 0.05f);
  // The popup still takes a continue.
  game.Menu().goldCoin = 100;
  game.Press("ContinueButtonPay");
  EXPECT_EQ(game.Menu().goldCoin, 0);
}

TEST_F(VideoContinue, ASuccAfterThePlayerGaveUpTouchesNothing) {
  Lose();
  game.Press("ContinueButtonAds");
  game.Press("ReturnToMainMenu");
  game.Seconds(1.0);
  ASSERT_EQ(game.Scene().Index(), 0);
  StandIn().Report(1);  // on the calling thread, to the proxy of a popup that is gone
  game.Seconds(0.5);
  EXPECT_EQ(game.Scene().Index(), 0);
  EXPECT_FALSE(game.Logged("VEXA_GAME"));
}

TEST_F(VideoContinue, ASuccDuringAGoldContinueOrForAnEarlierPopupContinuesNothing) {
  Lose();
  game.Press("ContinueButtonAds");
  game.Menu().goldCoin = 200;
  game.Press("ContinueButtonPay");  // the player paid while the video ran
  StandIn().Report(1);
  game.Seconds(0.8);
  EXPECT_EQ(game.Menu().goldCoin, 100);
  EXPECT_FALSE(game.Menu().losePopup->ActiveInHierarchy());

  // Lost again: the first video's late SUCC is not for this popup.
  const std::vector<int> kinds = game.KindsInPlay();
  for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  game.Seconds(2.0);
  ASSERT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
  StandIn().Report(1);
  game.Seconds(0.5);
  EXPECT_EQ(game.Gm().tileBar.size(), 7u);
  EXPECT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
  EXPECT_TRUE(Countdown().ringtimerIsRunning);
}

TEST_F(VideoContinue, AFailingSdkIsOneErrorLineAndThePopupStays) {
  Lose();
  StandIn().ThrowNext("showVideo");
  game.Press("ContinueButtonAds");
  EXPECT_EQ(game.CountLogged("VEXA_GAME showVideo failed"), 1);
  game.Seconds(0.5);
  EXPECT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
  EXPECT_TRUE(Countdown().ringtimerIsRunning);
  game.Press("ContinueButtonAds");  // the SDK works again: the video is asked for
  EXPECT_EQ(StandIn().Calls().size(), 2u);
}

}  // namespace
