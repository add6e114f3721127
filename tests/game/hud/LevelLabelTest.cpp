// The level a player is on reads as players count: index 11 is "Level 12", on the main menu's
// Play button and in the play screen's top bar.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/hud/LevelLabel.h"
#include "tests/game/support/GameHarness.h"

namespace {

std::string LabelText(engine::Scene& scene) {
  for (const auto& o : scene.Objects())
    if (const auto* label = o->GetComponent<LevelLabel>(); label && label->label) return label->label->GetText();
  return "<no level label>";
}

TEST(LevelLabel, CountsFromOneOnTheMenuAndInPlay) {
  testsupport::GameHarness game;
  game.Settings().SetInt("SavedLevel", 11);
  game.Boot();
  game.Frames(1);
  EXPECT_EQ(LabelText(game.Scene()), "Level 12");
  game.Press("PlayButton");
  game.Frames(2);
  EXPECT_EQ(LabelText(game.Scene()), "Level 12");
}

TEST(LevelLabel, CaptionsOfOddIndexesStayReadable) {
  EXPECT_EQ(LevelLabel::Caption(0), "Level 1");
  EXPECT_EQ(LevelLabel::Caption(-4), "Level 1");
  EXPECT_EQ(LevelLabel::Caption(INT_MAX), "Level " + std::to_string(INT_MAX)) << "no overflow";
}

}  // namespace
