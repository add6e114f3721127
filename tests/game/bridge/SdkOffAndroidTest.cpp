// The native facade off Android: fixed local answers, the exact log lines, no Java at all (the
// engine's bridge here is the one without Java, which would fail any call).
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bridge/Sdk.h"
#include "tests/game/bridge/BridgeTestKit.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/EngineFixture.h"

namespace {

using VEXA::AdState;
using VEXA::Sdk;

// Boots an engine with one empty scene, calls the Sdk functions straight on it and checks what
// comes back: the codes a callback collects and the log lines captured since the last look. The
// fixture sets the screen and empties the log before a test starts, so an expected empty log means
// the call itself was silent. The last test does without the fixture: it plays the whole game from
// the menu to the lose popup to see what those answers do to the controls.
class SdkOffAndroid : public testing::Test {
 protected:
  SdkOffAndroid() : harness({{"empty", [](engine::Scene&) {}}}) {
    harness.Engine().GetPlatform().screen = {540, 960};
    harness.Boot();
    harness.Engine().GetLog().TakeCaptured();
  }

  // Takes the lines out of the capture as it reads them, so a call sees only what was logged since
  // the one before.
  std::vector<std::string> Lines() { return testsupport::TakeLogLines(harness.Engine().GetLog()); }

  engine::Engine& E() { return harness.Engine(); }
  testsupport::EngineHarness harness;
};

TEST_F(SdkOffAndroid, ShowVideoReportsErrorBeforeItReturnsAndNothingWithoutACallback) {
  std::vector<AdState> got;
  Sdk::showVideo(E(), [&](AdState s) { got.push_back(s); });
  // No frame runs between the call and this check, so the callback has to run inside showVideo.
  EXPECT_EQ(got, std::vector<AdState>{AdState::ERROR});
  Sdk::showVideo(E());
  // The frame gives a late or second report its chance to show up before the count.
  harness.Frames(1);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SdkOffAndroid, EachOperationLogsItsLineAndReportsErrorWhereItTakesACallback) {
  struct Case {
    const char* name;
    // One signature for all rows: an operation without a callback drops the one it is given, and
    // its row then expects no report.
    std::function<void(Sdk::Callback)> call;
    const char* line;  // none: no log line
    bool reports;
  };
  const std::vector<Case> cases = {
      {"showBanner", [&](Sdk::Callback cb) { Sdk::showBanner(E(), cb); }, "VEXA_GAME 展示Banner", true},
      {"hideBanner", [&](Sdk::Callback) { Sdk::hideBanner(E()); }, "VEXA_GAME 隐藏Banner", false},
      {"showInter", [&](Sdk::Callback cb) { Sdk::showInter(E(), cb); }, "VEXA_GAME 展示插屏", true},
      {"hideInter", [&](Sdk::Callback) { Sdk::hideInter(E()); }, "VEXA_GAME 隐藏插屏", false},
      {"showInterVideo", [&](Sdk::Callback cb) { Sdk::showInterVideo(E(), cb); }, nullptr, true},
      {"showInner", [&](Sdk::Callback cb) { Sdk::showInner(E(), 1, 2, 3, 4, cb); }, "VEXA_GAME 展示大图", true},
      {"hideInner", [&](Sdk::Callback) { Sdk::hideInner(E()); }, "VEXA_GAME 隐藏大图", false},
      {"showPrivacy", [&](Sdk::Callback) { Sdk::showPrivacy(E()); }, nullptr, false},
      {"showMoreGame", [&](Sdk::Callback) { Sdk::showMoreGame(E()); }, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AdState> got;
    c.call([&](AdState s) { got.push_back(s); });
    // Whole lists are compared, so a second report fails as surely as a missing one.
    EXPECT_EQ(got, c.reports ? std::vector<AdState>{AdState::ERROR} : std::vector<AdState>{});
    EXPECT_EQ(Lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    c.call({});  // no callback: the line alone
    EXPECT_EQ(Lines().size(), c.line ? 1u : 0u);
  }
}

TEST_F(SdkOffAndroid, GettersGiveTheirLocalAnswers) {
  EXPECT_EQ(Sdk::getChannel(E()), VEXA::Channel::NO);
  EXPECT_EQ(Sdk::getServiceEmail(E()), "");
  const VEXA::Size size = Sdk::getScreenSize(E());
  EXPECT_EQ(size.Width, 540);
  EXPECT_EQ(size.Height, 960);
  // The default passed in comes back in its own type: true, 7 and "dflt".
  EXPECT_TRUE(Sdk::getRemoteData(E(), VEXA::RemoteDataKey::is_shen_he, true));
  EXPECT_EQ(Sdk::getRemoteData(E(), VEXA::RemoteDataKey::is_shield_area, int32_t{7}), 7);
  EXPECT_EQ(Sdk::getRemoteData(E(), VEXA::RemoteDataKey::is_shen_he, "dflt"), std::optional<std::string>("dflt"));
  EXPECT_TRUE(Lines().empty());
}

// The desktop game: the menu's e-mail line and more-games button are hidden, the privacy button
// stays; the popup's video button is shown unavailable and pressing it changes nothing.
TEST(SdkOnTheDesktop, TheMenuHidesChannelControlsAndTheVideoButtonIsUnavailable) {
  testsupport::GameHarness game;
  game.Settings().SetInt("SavedLevel", 6);
  game.Boot();
  game.Frames(1);
  engine::Scene& menu = game.Scene();
  EXPECT_EQ(testsupport::FindObject(menu, "ServiceEmail").GetComponent<engine::Text>()->GetText(), "");
  EXPECT_FALSE(testsupport::FindObject(menu, "ServiceEmail").ActiveSelf());
  EXPECT_FALSE(testsupport::FindObject(menu, "MoreGamesButton").ActiveSelf());
  EXPECT_TRUE(testsupport::FindObject(menu, "PrivacyButton").ActiveSelf());
  game.Press("showPrivacy");  // does nothing, and fails nothing

  game.Press("PlayButton");
  game.Seconds(1.5);
  const std::vector<int> kinds = game.KindsInPlay();
  // Seven different kinds hold no triple, so nothing merges and the seventh tap fills the bar and
  // loses the level.
  for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  game.Seconds(2.0);
  engine::SceneObject& video = *game.Menu().videoButton;
  ASSERT_TRUE(video.ActiveInHierarchy());
  EXPECT_FALSE(video.GetComponent<engine::Button>()->IsClickable());
  EXPECT_TRUE(video.FindChild("Unavailable")->ActiveSelf());
  EXPECT_FALSE(video.FindChild("Label")->ActiveSelf());
  // No button leads to ContinueButtonAds here, so the next line has to call it directly.
  EXPECT_TRUE(engine::Button::FindBound(game.Scene(), "ContinueButtonAds").empty());
  game.Menu().ContinueButtonAds();  // were it reached anyway: ERROR at once, ignored
  game.Seconds(0.5);
  // A video continue would empty the bar and close the popup; both are as they were.
  EXPECT_EQ(game.Gm().tileBar.size(), 7u);
  EXPECT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
}

}  // namespace
