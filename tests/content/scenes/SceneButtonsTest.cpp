// Every button of both scenes answers a press by growing while held.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/screens/ButtonPressed.h"
#include "tests/game/support/GameHarness.h"

namespace {

// Collects the names of objects that carry a Button but no ButtonPressed, so a failed comparison
// with the empty list prints which buttons lack the feedback.
std::vector<std::string> ButtonsWithoutFeedback(engine::Scene& scene) {
  std::vector<std::string> missing;
  for (const auto& o : scene.Objects())
    if (o->GetComponent<engine::Button>() && !o->GetComponent<ButtonPressed>()) missing.push_back(o->Name());
  return missing;
}

TEST(SceneButtons, EveryButtonOfBothScenesHasPressedFeedback) {
  testsupport::GameHarness game;
  game.Boot();
  EXPECT_EQ(ButtonsWithoutFeedback(game.Scene()), std::vector<std::string>{}) << "main menu";
  game.Press("PlayButton");
  // The scene is asked for again after the press and this frame, because the press swaps the menu
  // for the play scene.
  game.Frames(1);
  EXPECT_EQ(ButtonsWithoutFeedback(game.Scene()), std::vector<std::string>{}) << "play scene";
}

}  // namespace
