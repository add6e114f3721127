// SdkUIManager on Android, through the JNI bridge and the stand-in: the main menu's e-mail label
// and more-games button show on OPPO only, the privacy button is left as the scene made it, and
// every control's click reaches the native side.
#include <gtest/gtest.h>

#include "app/standin/StandInControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bridge/SdkUIManager.h"
#include "tests/engine/java/TestJvm.h"
#include "tests/game/bridge/BridgeTestKit.h"
#include "tests/game/support/GameHarness.h"

namespace {

using testsupport::GameHarness;

class SdkUI : public testing::Test {
 protected:
  SdkUI() : game(12345, std::nullopt, engine::RuntimePlatform::Android) {
    game.Engine().SetJavaBridge(testsupport::StartTestJvm());
    StandIn().Reset();
  }
  // A new control each time is enough, since the settings and the call list outlive it: a channel
  // set through one control still holds when the next reads the calls.
  standin::StandInControl StandIn() { return standin::StandInControl(game.Engine().Java()); }
  engine::SceneObject& Find(const char* name) { return testsupport::FindObject(game.Scene(), name); }

  GameHarness game;
};

TEST_F(SdkUI, OnOppoTheLabelAndMoreGamesShowAndEveryClickReachesTheSdk) {
  StandIn().SetChannel(2);
  StandIn().SetServiceEmail("kefu@example.com");
  game.Boot();
  game.Frames(1);
  // The exact list pins both order and count: the channel is asked for twice, not remembered.
  EXPECT_EQ(StandIn().Calls(), (std::vector<std::string>{"getServiceEmail", "getChannel", "getChannel"}));
  EXPECT_EQ(Find("ServiceEmail").GetComponent<engine::Text>()->GetText(), "kefu@example.com");
  EXPECT_TRUE(Find("ServiceEmail").ActiveSelf());
  EXPECT_TRUE(Find("MoreGamesButton").ActiveSelf());
  EXPECT_TRUE(Find("PrivacyButton").ActiveSelf());
  game.Press("showMoreGame");
  game.Press("showPrivacy");
  const auto calls = StandIn().Calls();
  // The three questions from the start are still on the list, so only its last two entries are
  // compared. The more-games click arrives under the Java name jumpLeisureSubject.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"jumpLeisureSubject", "showPrivacy"}));
}

TEST_F(SdkUI, OtherChannelsHideTheLabelAndMoreGamesButKeepPrivacy) {
  for (int channel : {1, 3, 0}) {
    SCOPED_TRACE(channel);
    // Visibility is settled as the menu starts, so each channel gets a game of its own; the
    // fixture's game is never booted here.
    GameHarness menu(12345, std::nullopt, engine::RuntimePlatform::Android);
    menu.Engine().SetJavaBridge(testsupport::StartTestJvm());
    standin::StandInControl standIn(menu.Engine().Java());
    standIn.Reset();
    standIn.SetChannel(channel);
    standIn.SetServiceEmail("kefu@example.com");
    menu.Boot();
    menu.Frames(1);
    const auto find = [&](const char* name) -> engine::SceneObject& { return testsupport::FindObject(menu.Scene(), name); };
    EXPECT_EQ(find("ServiceEmail").GetComponent<engine::Text>()->GetText(), "kefu@example.com") << "filled, hidden";
    EXPECT_FALSE(find("ServiceEmail").ActiveSelf());
    EXPECT_FALSE(find("MoreGamesButton").ActiveSelf());
    EXPECT_TRUE(find("PrivacyButton").ActiveSelf());
  }
}

TEST_F(SdkUI, AFailingSdkAtStartIsOneErrorLineAndTheMenuGoesOn) {
  StandIn().SetChannel(2);
  StandIn().ThrowNext("getServiceEmail");
  // Stays armed through the start and goes off at the press further down.
  StandIn().ThrowNext("jumpLeisureSubject");
  game.Boot();
  game.Frames(1);
  EXPECT_EQ(game.CountLogged("VEXA_GAME getServiceEmail failed"), 1);
  EXPECT_EQ(Find("ServiceEmail").GetComponent<engine::Text>()->GetText(), "");
  // Shown only if the start went on to the channel after the failed e-mail question.
  EXPECT_TRUE(Find("MoreGamesButton").ActiveSelf());
  game.Press("showMoreGame");
  EXPECT_EQ(game.CountLogged("VEXA_GAME showMoreGame failed"), 1);
  game.Press("PlayButton");  // still a game
  game.Frames(1);
  EXPECT_EQ(game.Scene().Index(), 1);
}

// A screen of its own: the component with none, then with a bare privacy object.
TEST_F(SdkUI, WithoutControlsItAsksNothingAndABarePrivacyObjectGetsAButton) {
  testsupport::EngineHarness harness(
      {{"controls",
        [](engine::Scene& s) {
          s.CreateObject("Empty").AddComponent<VEXA::SdkUIManager>();
          engine::SceneObject& privacy = s.CreateObject("Privacy");
          s.CreateObject("WithPrivacy").AddComponent<VEXA::SdkUIManager>().privacyBtn = privacy.Handle();
        }}},
      [] {
        engine::EngineOptions o = testsupport::EngineHarness::DefaultOptions();
        o.platform.runtime = engine::RuntimePlatform::Android;
        return o;
      }());
  harness.Engine().SetJavaBridge(testsupport::StartTestJvm());
  standin::StandInControl standIn(harness.Engine().Java());
  standIn.Reset();
  harness.Boot();
  harness.Frames(1);
  EXPECT_TRUE(standIn.Calls().empty());
  // The scene put no button on this object; the component added it as it started.
  auto* button = harness.Scene().Find("Privacy")->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  button->Click();
  EXPECT_EQ(standIn.Calls(), std::vector<std::string>{"showPrivacy"});
}

}  // namespace
