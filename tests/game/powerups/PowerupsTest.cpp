// The four powerups, pressed through their buttons on a level where all of them are unlocked.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Animator.h"
#include "engine/ui/Text.h"
#include "game/core/ItemId.h"
#include "game/hud/Timer.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

constexpr int kLevel = 9;  // GARDEN and six item kinds; every powerup unlocked

int Count(const std::vector<int>& kinds, int kind) { return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind)); }

TEST(Powerups, ThePencilOnAnEmptyBarCollectsOneWholeTripleAndNothingWhileItMerges) {
  GameHarness game;
  game.StartLevel(kLevel);
  game.Press("PencilPowerup");
  const std::vector<int> bar = game.BarKinds();
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(Count(bar, bar[0]), 3);
  EXPECT_EQ(game.Gm().PencilAmount(), 4);
  EXPECT_EQ(game.Settings().GetInt("PencilAmount", -1), 4);
  game.Press("PencilPowerup");
  EXPECT_EQ(game.BarKinds().size(), 3u) << "nothing while the triple merges";
  EXPECT_EQ(game.Gm().PencilAmount(), 4);
  game.Seconds(0.5);
  EXPECT_TRUE(game.Gm().tileBar.empty());
}

TEST(Powerups, ThePencilCompletesAPairForAChargeAndGathersTheRestOfAKindForFree) {
  GameHarness game;
  game.StartLevel(kLevel);
  const std::vector<int> kinds = game.KindsInPlay();
  game.TapKind(kinds[0]);
  game.TapKind(kinds[0]);
  game.TapKind(kinds[1]);
  game.Press("PencilPowerup");  // completes the pair
  EXPECT_EQ(Count(game.BarKinds(), kinds[0]), 3);
  EXPECT_EQ(Count(game.BarKinds(), kinds[1]), 1);
  EXPECT_EQ(game.Gm().PencilAmount(), 4);
  game.Seconds(0.5);
  game.TapKind(kinds[2]);  // bar: one each of two kinds
  game.Press("PencilPowerup");  // gathers the rest of the first slot's kind, for free
  EXPECT_EQ(Count(game.BarKinds(), kinds[1]), 3);
  EXPECT_EQ(game.Gm().PencilAmount(), 4);
  EXPECT_EQ(game.Settings().GetInt("PencilAmount", -1), 4);
}

TEST(Powerups, ThePencilWithNoChargeLeftDoesNothing) {
  GameHarness game;
  game.Settings().SetInt("PencilAmount", 0);
  game.StartLevel(kLevel);
  game.Press("PencilPowerup");
  EXPECT_TRUE(game.Gm().tileBar.empty());
  EXPECT_EQ(game.Settings().GetInt("PencilAmount", -1), 0);
}

// The bar's size decides: a pair is completed up to six objects, the rest of the first kind is
// gathered up to five, and a sixth object with no pair leaves the pencil nothing to do.
TEST(Powerups, ThePencilCompletesAPairUpToSixInTheBarAndGathersAKindUpToFive) {
  struct Case {
    const char* bar;  // one letter a tap, each letter a kind in play
    int collected;    // objects the pencil adds
    int charge;       // pencil count afterwards
  };
  const Case cases[] = {
      {"AAB", 1, 4},   {"AABB", 1, 4}, {"AABDEF", 1, 4},  // the first pair completed
      {"ABD", 2, 5},   {"ABDEF", 2, 5},                   // the rest of the first kind, free
      {"ABDEFG", 0, 5},                                   // six singles: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    GameHarness game;
    game.StartLevel(kLevel);
    const std::vector<int> kinds = game.KindsInPlay();
    const std::string letters = "ABDEFG";
    for (const char* k = c.bar; *k; ++k) game.TapKind(kinds[letters.find(*k)]);
    const std::vector<int> before = game.BarKinds();
    game.Press("PencilPowerup");
    const std::vector<int> after = game.BarKinds();
    EXPECT_EQ(after.size(), before.size() + static_cast<size_t>(c.collected));
    if (c.collected > 0) {
      EXPECT_EQ(Count(after, kinds[0]), 3) << "the pencil's kind is the first in the bar";
    }
    EXPECT_EQ(game.Gm().PencilAmount(), c.charge);
  }
}

TEST(Powerups, TheEraserThrowsTheBarBackButNotWhileAMergeIsPending) {
  GameHarness game;
  game.StartLevel(kLevel);
  GameManager& gm = game.Gm();
  const std::vector<int> kinds = game.KindsInPlay();
  game.Press("EraserPowerup");
  EXPECT_EQ(gm.EraserAmount(), 5) << "an empty bar uses nothing";

  for (int i = 0; i < 3; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  std::vector<engine::ObjectRef> held = gm.tileBar;
  game.Press("EraserPowerup");
  EXPECT_EQ(gm.EraserAmount(), 4);
  EXPECT_EQ(game.Settings().GetInt("EraserAmount", -1), 4);
  for (const engine::ObjectRef& o : held) EXPECT_FALSE(o->ActiveSelf()) << "bar objects are hidden, not destroyed";
  game.Seconds(0.1);
  EXPECT_TRUE(gm.tileBar.empty());
  game.Seconds(1.5);
  // The copies are back in the heap: a tap can take them, though they are not in the level's list.
  int copies = 0;
  for (const auto& o : game.Scene().Objects())
    if (!o->IsTemplate() && o->ActiveInHierarchy() && o->GetComponent<ItemId>() &&
        std::find(gm.itemsInCurrentLevel.begin(), gm.itemsInCurrentLevel.end(), o->Handle()) == gm.itemsInCurrentLevel.end() &&
        std::find(kinds.begin(), kinds.begin() + 3, o->GetComponent<ItemId>()->id) != kinds.begin() + 3) {
      ++copies;
      EXPECT_NEAR(o->LocalScale().x, o->CompareTag("Letters") ? 0.5f : 0.7f, 1e-6f);
    }
  EXPECT_EQ(copies, 3);

  // With a triple waiting for its merge the eraser waits too: the triple would be counted twice.
  game.TapKind(kinds[3]);
  game.TapKind(kinds[3]);
  game.TapKind(kinds[3]);
  game.Press("EraserPowerup");
  EXPECT_EQ(gm.EraserAmount(), 4);
}

TEST(Powerups, TheClockFreezesTheCountdownForTenSecondsOfGameTime) {
  GameHarness game;
  game.StartLevel(kLevel);
  GameManager& gm = game.Gm();
  game.Press("ClockPowerup");
  EXPECT_TRUE(gm.clockPowerup);
  EXPECT_TRUE(gm.frostAnim->GetBool("frost"));
  EXPECT_EQ(game.Settings().GetInt("ClockAmount", -1), 4);
  const float frozenAt = gm.timer->timeRemaining;
  const std::string shown = gm.timer->timeText->GetText();
  game.Press("ClockPowerup");
  EXPECT_EQ(gm.ClockAmount(), 4) << "a second press during the freeze does nothing";
  game.Seconds(9.8);
  EXPECT_EQ(gm.timer->timeRemaining, frozenAt);
  EXPECT_EQ(gm.timer->timeText->GetText(), shown);
  game.Seconds(0.3);
  EXPECT_FALSE(gm.clockPowerup);
  EXPECT_FALSE(gm.frostAnim->GetBool("frost"));
  game.Seconds(1.0);
  EXPECT_LT(gm.timer->timeRemaining, frozenAt);
}

TEST(Powerups, TheShuffleBlowsTheHeapAndCoolsDownForThreeSeconds) {
  GameHarness game;
  game.StartLevel(kLevel, 3.f);
  GameManager& gm = game.Gm();
  const glm::vec3 before = gm.itemsInCurrentLevel.front()->Position();
  game.Press("ShufflePowerup");
  EXPECT_TRUE(gm.windEffect->ActiveSelf());
  EXPECT_FALSE(gm.ShuffleReady());
  EXPECT_EQ(game.Settings().GetInt("ShuffleAmount", -1), 4);
  game.Seconds(0.2);
  EXPECT_GT(gm.itemsInCurrentLevel.front()->Position().y, before.y + 0.3f) << "pushed up into the air";
  game.Press("ShufflePowerup");
  EXPECT_EQ(gm.ShuffleAmount(), 4) << "nothing during the cool-down";
  game.Seconds(1.2);
  EXPECT_FALSE(gm.windEffect->ActiveSelf()) << "the wind blows for 1.3 s";
  game.Seconds(1.6);
  EXPECT_TRUE(gm.ShuffleReady());
  game.Press("ShufflePowerup");
  EXPECT_EQ(gm.ShuffleAmount(), 3);
}

TEST(Powerups, NoChargeIsSpentOnAWonLevel) {
  GameHarness game;
  game.StartLevel(kLevel);
  for (int kind : game.KindsInPlay())
    for (int i = 0; i < 3; ++i) game.TapKind(kind);
  game.Seconds(0.5);  // the last merge is done; the victory screen is due a second later
  game.Press("ClockPowerup");
  game.Press("ShufflePowerup");
  EXPECT_EQ(game.Gm().ClockAmount(), 5);
  EXPECT_EQ(game.Gm().ShuffleAmount(), 5);
  EXPECT_EQ(game.Settings().GetInt("ClockAmount", 5), 5);
}

// A tap in the eraser's moment before the bar list clears used to count the hidden objects towards
// a full bar (a loss), or drop the tapped object from every list (a level that cannot be won).
TEST(Powerups, ATapWhileTheEraserClearsTheBarIsRefusedAndTakenOnceItHasCleared) {
  GameHarness game;
  game.StartLevel(kLevel);
  GameManager& gm = game.Gm();
  const std::vector<int> kinds = game.KindsInPlay();
  for (int i = 0; i < 6; ++i) game.TapKind(kinds[static_cast<size_t>(i / 2)]);
  game.Press("EraserPowerup");
  const size_t inPlay = gm.itemsInCurrentLevel.size();
  game.TapKind(kinds[3]);
  EXPECT_FALSE(gm.gameOver);
  EXPECT_EQ(gm.itemsInCurrentLevel.size(), inPlay) << "the tap is refused, not swallowed";
  game.Seconds(0.2);
  EXPECT_TRUE(gm.tileBar.empty());
  game.TapKind(kinds[3]);
  EXPECT_EQ(game.BarKinds(), std::vector<int>{kinds[3]});
}

}  // namespace
