// The stars a merge sends to the points counter, and how long each stays on screen.
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

int Shown(const std::vector<engine::ObjectRef>& stars) {
  return static_cast<int>(std::count_if(stars.begin(), stars.end(), [](const engine::ObjectRef& s) {
    return s && s->ActiveSelf();
  }));
}

// Runs frames until some star shows; the frames it took.
int UntilAStarShows(GameHarness& game) {
  int frames = 0;
  while (Shown(game.Gm().ListStar()) == 0 && frames < 120) {
    game.Frames(1);
    ++frames;
  }
  return frames;
}

TEST(Stars, EachMergeOfAChainLaunchesOneMoreAndEveryStarFliesAgainWithIt) {
  GameHarness game;
  game.StartLevel(9);
  GameManager& gm = game.Gm();
  const std::vector<int> kinds = game.KindsInPlay();

  // First merge: one star, made hidden, shown 0.1 s (real time) after the merge's bookkeeping.
  for (int i = 0; i < 3; ++i) game.TapKind(kinds[0]);
  game.Seconds(0.4);
  ASSERT_EQ(gm.ListStar().size(), 1u);
  EXPECT_FLOAT_EQ(gm.StarOffset(), 0.f) << "a triple in slots 0 to 2 has its middle in slot 1";
  EXPECT_EQ(Shown(gm.ListStar()), 0);
  EXPECT_LE(UntilAStarShows(game), 7);
  game.Frames(17);
  EXPECT_EQ(Shown(gm.ListStar()), 1);
  game.Frames(1);
  EXPECT_EQ(Shown(gm.ListStar()), 0) << "hidden after its 0.30 s flight (18 frames)";

  // Second merge of the chain: two more stars, and the first one flies again with them, the
  // three with flight times 0.30, 0.32 and 0.34.
  for (int i = 0; i < 3; ++i) game.TapKind(kinds[1]);
  UntilAStarShows(game);
  ASSERT_EQ(gm.ListStar().size(), 3u);
  EXPECT_EQ(Shown(gm.ListStar()), 3);
  game.Frames(18);
  EXPECT_EQ(Shown(gm.ListStar()), 2);
  EXPECT_FALSE(gm.ListStar()[0]->ActiveSelf());
  game.Frames(2);
  EXPECT_EQ(Shown(gm.ListStar()), 1) << "0.32 s is 20 frames";
  EXPECT_TRUE(gm.ListStar()[2]->ActiveSelf());
  game.Frames(1);
  EXPECT_EQ(Shown(gm.ListStar()), 0);

  // A pause does not hold them: the hide waits in real time.
  for (int i = 0; i < 3; ++i) game.TapKind(kinds[2]);
  UntilAStarShows(game);
  ASSERT_EQ(gm.ListStar().size(), 6u);
  game.Press("PauseGame");
  game.Seconds(2.0);
  EXPECT_EQ(Shown(gm.ListStar()), 0);
}

}  // namespace
