// The combo bar: filled by the second merge of a chain, drained in game time, so a pause holds it.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "game/hud/ComboBarController.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

TEST(Combo, APauseHoldsTheDrainAndTheChainEndsWhenTheBarRunsOutInPlay) {
  GameHarness game;
  game.StartLevel(9);
  GameManager& gm = game.Gm();
  const engine::Image& fill = *gm.comboBarController->filledComboBar;
  const std::vector<int> kinds = game.KindsInPlay();
  for (int i = 0; i < 3; ++i) game.TapKind(kinds[0]);
  game.Seconds(1.0);  // every step the first merge started has run by now
  // The second triple, then the pause at once: the merge lands 0.4 s later, while the world
  // still runs for the pause's first second, and the bar then stands still part drained.
  for (int i = 0; i < 3; ++i) game.TapKind(kinds[1]);
  game.Press("PauseGame");
  game.Seconds(1.0);
  ASSERT_EQ(gm.comboCounter, 2);
  const float held = fill.FillAmount();
  EXPECT_GT(held, 0.3f);
  EXPECT_LT(held, 0.5f);
  game.Seconds(5.0);
  EXPECT_FLOAT_EQ(fill.FillAmount(), held);
  EXPECT_EQ(gm.comboCounter, 2);

  // Back in play (0.7 s after the resume) it runs out, and the chain is over.
  game.Press("ResumeGame");
  game.Seconds(0.7 + held + 0.05);
  EXPECT_FLOAT_EQ(fill.FillAmount(), 0.f);
  EXPECT_EQ(gm.comboCounter, 0);
}

}  // namespace
