// What the lose popup and a locked powerup tell the player: why the level was lost, the gold for
// a continue (dimmed when short), and at which level a powerup opens.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/hud/LockedPowerupTip.h"
#include "game/screens/LosePopupInfo.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

// A player's click at the middle of a button (the headless screen is the 1080 x 1920 canvas).
void ClickOn(GameHarness& game, const engine::Button& button) {
  const engine::Rect r = button.Object().GetComponent<engine::UIRect>()->CanvasRect();
  game.ClickAt({(r.min.x + r.max.x) / 2.f, engine::Canvas::kReferenceHeight - (r.min.y + r.max.y) / 2.f});
}

const LosePopupInfo& Info(GameHarness& game) {
  const LosePopupInfo* info = game.Menu().losePopup->GetComponent<LosePopupInfo>();
  TK_ASSERT(info, "the lose popup carries its info");
  return *info;
}

struct LossCase {
  const char* name;
  bool byTime;
  int gold;
  const char* title;
};

class LosePopupTitle : public ::testing::TestWithParam<LossCase> {};

TEST_P(LosePopupTitle, SaysWhyTheLevelWasLostAndWhatGoldThereIs) {
  const LossCase& c = GetParam();
  GameHarness game;
  game.Settings().SetInt("TotalGold", c.gold);
  game.Settings().SetFloat("TimeSetting", 4.f);
  game.StartLevel(6);
  if (c.byTime) {
    game.Seconds(5.0);  // the countdown runs out
  } else {
    const std::vector<int> kinds = game.KindsInPlay();
    for (int i = 0; i < 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  }
  ASSERT_TRUE(game.Gm().gameOver);
  game.Seconds(2.1);
  ASSERT_TRUE(game.Menu().losePopup->ActiveInHierarchy());
  const LosePopupInfo& info = Info(game);
  EXPECT_EQ(info.titleText->GetText(), c.title);
  EXPECT_EQ(info.balanceText->GetText(), "You have " + std::to_string(c.gold));
  const bool affordable = c.gold >= MenuManager::kContinuePrice;
  EXPECT_EQ(info.payButton->colour, affordable ? info.payColour : info.shortColour);
  if (!affordable) {
    // Dimmed, yet a press still answers with the tip.
    game.Press("ContinueButtonPay");
    EXPECT_TRUE(game.Menu().tipsText->Enabled());
  }
}

INSTANTIATE_TEST_SUITE_P(LosePopup, LosePopupTitle,
                         ::testing::Values(LossCase{"fullBarShortOfGold", false, 40, "Out of room!"},
                                           LossCase{"timeUpWithGold", true, 250, "Time's up!"},
                                           LossCase{"fullBarWithGold", false, 100, "Out of room!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LockedPowerup, APressSaysWhenItUnlocksAndSpendsNothing) {
  GameHarness game;
  game.StartLevel(3);  // the clock (gate at index 5) and the shuffle are still locked
  const int clocks = game.Gm().ClockAmount();
  const int shuffles = game.Gm().ShuffleAmount();
  const auto locked = engine::Button::FindBound(game.Scene(), "LockedPowerup");
  ASSERT_EQ(locked.size(), 2u);
  ClickOn(game, *locked.front());
  const LockedPowerupTip* tip = locked.front()->Object().Parent()->GetComponent<LockedPowerupTip>();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->tip->Object().ActiveInHierarchy());
  EXPECT_EQ(tip->tip->GetText(), "Unlocks at level 6");
  EXPECT_EQ(game.Gm().ClockAmount(), clocks);
  EXPECT_EQ(game.Gm().ShuffleAmount(), shuffles);
  ClickOn(game, *locked.back());
  EXPECT_EQ(tip->tip->GetText(), "Unlocks at level 10");
  game.Seconds(LockedPowerupTip::kShownSeconds + 0.1);
  EXPECT_FALSE(tip->tip->Object().ActiveInHierarchy()) << "the tip goes after a moment";
}

}  // namespace
