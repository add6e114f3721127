// Losing a level by a full bar or by time, and what the level set-up does at the edges of the
// level list.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Animator.h"
#include "engine/ui/Text.h"
#include "engine/view/MeshRenderer.h"
#include "game/core/ItemId.h"
#include "game/hud/Timer.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

// Plays levels through the game harness and checks the game manager's state, the log, the sounds
// and the saved settings at set moments. Stored values go into the settings before StartLevel,
// because the level set-up reads them; after it, taps fill the tile bar and Seconds moves time on.
// A triple leaves the bar by a merge after a short delay, and seven objects without one lose the
// level. The loss shows on the manager at once and on screen later, so LosePopupShown asks for the
// menu, the popup and the animator's flag together.
bool LosePopupShown(GameHarness& game) {
  const engine::SceneObject& popup = *game.Menu().LosePopup();
  return game.Menu().menu->ActiveSelf() && popup.ActiveSelf() && popup.GetComponent<engine::Animator>()->GetBool("lose");
}

TEST(WinLoss, ASeventhObjectWithNoTripleLosesAndThePopupOpensTwoSecondsLater) {
  GameHarness game;
  game.StartLevel(6);  // APPLE and four item kinds: eight kinds
  GameManager& gm = game.Gm();
  const std::vector<int> kinds = game.KindsInPlay();
  // The taps below index up to kinds[6], so a shorter list has to end the test here.
  ASSERT_GE(kinds.size(), 7u);
  game.Seconds(3.0);
  for (int i = 0; i < 6; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  EXPECT_FALSE(gm.gameOver);
  game.TapKind(kinds[6]);
  EXPECT_TRUE(gm.gameOver) << "lost in the frame the seventh object arrives";
  // Empties the sounds recorded so far, so that the check after the next tap sees only what that
  // tap made.
  game.TakeSounds();
  EXPECT_FALSE(gm.timer->timerIsRunning);
  game.Tap(gm.itemsInCurrentLevel.front());
  EXPECT_EQ(gm.tileBar.size(), 7u) << "no taps once the level is lost";
  EXPECT_TRUE(game.TakeSounds().empty());

  game.Seconds(1.9);
  EXPECT_FALSE(LosePopupShown(game));
  game.Seconds(0.1);
  EXPECT_TRUE(LosePopupShown(game));
  EXPECT_EQ(game.TakeSounds(), std::vector<int>{5});
  EXPECT_FLOAT_EQ(gm.timer->timeRemaining, 300.f) << "the level's starting time is put back for a continue";
}

// The bar takes two of kind 0, four singles and the third of kind 0: 2 + 4 + 1 = 7 objects. The
// waiting triple holds off the loss, and its merge leaves 7 - 3 = 4.
TEST(WinLoss, ASeventhObjectThatCompletesATripleDoesNotLose) {
  GameHarness game;
  game.StartLevel(6);
  GameManager& gm = game.Gm();
  const std::vector<int> kinds = game.KindsInPlay();
  game.TapKind(kinds[0]);
  game.TapKind(kinds[0]);
  for (int i = 1; i <= 4; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  game.TapKind(kinds[0]);
  EXPECT_FALSE(gm.gameOver);
  EXPECT_TRUE(gm.IsMerging());
  game.Seconds(0.45);
  EXPECT_EQ(gm.tileBar.size(), 4u);
}

TEST(WinLoss, ABarOverfilledWhileAMergeIsPendingLosesOnceTheMergeIsDone) {
  GameHarness game;
  game.StartLevel(6);  // eight kinds
  GameManager& gm = game.Gm();
  const std::vector<int> kinds = game.KindsInPlay();
  ASSERT_GE(kinds.size(), 8u);
  game.TapKind(kinds[0]);
  game.TapKind(kinds[0]);
  for (int i = 1; i <= 4; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  game.TapKind(kinds[0]);  // seven, with a triple pending
  // Taps are still taken while the merge is pending, so the bar goes past seven: 7 + 3 = 10. The
  // merge removes three, and the 7 that remain are judged again.
  for (int i = 5; i <= 7; ++i) game.TapKind(kinds[static_cast<size_t>(i)]);
  EXPECT_EQ(gm.tileBar.size(), 10u);
  EXPECT_FALSE(gm.gameOver) << "no loss while the merge is pending";
  game.Seconds(0.45);
  EXPECT_EQ(gm.tileBar.size(), 7u);
  EXPECT_TRUE(gm.gameOver) << "seven left and no triple among them";
}

TEST(WinLoss, RunningOutOfTimeLosesOnceOnLaterLevelsAndNeverOnTheFirst) {
  {
    GameHarness game;
    // Level 3 is no multiple of five, so the stored 2 s are used unchanged.
    game.Settings().SetFloat("TimeSetting", 2.f);
    game.StartLevel(3, 0.f);
    GameManager& gm = game.Gm();
    EXPECT_EQ(gm.timer->timeText->GetText(), "00:02");
    game.Seconds(2.1);
    EXPECT_TRUE(gm.gameOver);
    EXPECT_EQ(game.CountLogged("Time has run out!"), 1);
    EXPECT_EQ(gm.timer->timeText->GetText(), "00:00");
    game.Seconds(2.0);
    EXPECT_TRUE(LosePopupShown(game));
    EXPECT_EQ(game.CountLogged("Time has run out!"), 1);
  }
  {
    GameHarness game;
    game.Settings().SetFloat("TimeSetting", 1.f);
    game.StartLevel(0, 0.f);
    game.Seconds(10.0);
    EXPECT_FALSE(game.Gm().gameOver);
    EXPECT_EQ(game.Gm().timer->timeText->GetText(), "00:00");
    EXPECT_FALSE(game.Logged("Time has run out!"));
  }
}

TEST(WinLoss, TheLevelTimeShrinksOnEveryLoadOfAMultipleOfFive) {
  struct Case {
    int level;
    float stored;  // < 0: nothing stored
    float expected;
    bool written;
  };
  // A multiple of five takes 15 s off the stored time, or off 300 when nothing is stored: 300
  // gives 285 and 120 gives 105. From 105 the result is 120, not 90. Levels 4 and 7 neither change
  // the time nor write it back.
  const Case cases[] = {
      {4, -1.f, 300.f, false}, {5, -1.f, 285.f, true}, {10, 120.f, 105.f, true}, {15, 105.f, 120.f, true},
      {7, 135.f, 135.f, false},
  };
  for (const Case& c : cases) {
    GameHarness game;
    if (c.stored >= 0.f) game.Settings().SetFloat("TimeSetting", c.stored);
    game.StartLevel(c.level, 0.f);
    // One frame has counted down since the level started.
    EXPECT_NEAR(game.Gm().timer->timeRemaining, c.expected - engine::kFixedFrameSeconds, 1e-4f) << "level " << c.level;
    EXPECT_EQ(game.Settings().HasKey("TimeSetting"), c.written || c.stored >= 0.f) << "level " << c.level;
    if (c.written) {
      EXPECT_FLOAT_EQ(game.Settings().GetFloat("TimeSetting", 0.f), c.expected);
    }
  }

  // First play and two restarts of level 5 from 300.
  GameHarness game;
  game.StartLevel(5, 0.f);
  // The first load stores 285, the two restarts 270 and 255. The wait lets each restart load the
  // level before the next pause is pressed.
  for (int restart = 0; restart < 2; ++restart) {
    game.Press("PauseGame");
    game.Press("RestartGame");
    game.Seconds(0.8);
  }
  EXPECT_FLOAT_EQ(game.Settings().GetFloat("TimeSetting", 0.f), 255.f);
  EXPECT_EQ(GameManager::levelNo, 5);
}

TEST(WinLoss, TheLastHandMadeLevelAndTheFirstGeneratedOne) {
  {
    GameHarness game;
    game.StartLevel(29, 0.f);
    GameManager& gm = game.Gm();
    EXPECT_EQ(gm.numberOfLetterLeft, 9);  // FIREWORKS fills every slot
    for (const engine::ObjectRef& slot : gm.levelMapping) EXPECT_FALSE(slot.Empty());
    // Three objects for each letter slot and each item kind: 3 * (9 + 14) = 69. The R occurs twice
    // in the word and counts for both of its slots.
    EXPECT_EQ(gm.itemsInCurrentLevel.size(), 3u * (9 + 14));
    EXPECT_TRUE(gm.ReverseButton->Child(0).ActiveSelf()) << "every powerup is unlocked from level 9 on";
  }
  for (uint64_t seed : {1u, 2u, 3u}) {
    GameHarness game(seed);
    game.StartLevel(30, 0.f);
    GameManager& gm = game.Gm();
    EXPECT_EQ(gm.numberOfLetterLeft, 0);
    // The number of kinds varies with the seed, so the object count is worked out from the level
    // itself: 15 kinds make 45 objects.
    const int itemNo = gm.CurrentLevel().itemNo;
    EXPECT_GE(itemNo, 15);
    EXPECT_LE(itemNo, 29);
    EXPECT_EQ(gm.itemsInCurrentLevel.size(), 3u * static_cast<size_t>(itemNo));
    for (size_t k = 0; k < gm.levelLayout->ChildCount(); ++k) {
      EXPECT_TRUE(gm.levelMapping[k].Empty());
      EXPECT_FALSE(gm.levelLayout->Child(k).GetComponentInChildren<engine::MeshRenderer>()->Enabled());
    }
    for (const engine::ObjectRef& o : gm.itemsInCurrentLevel) EXPECT_TRUE(o->CompareTag("Items"));
  }
}

TEST(WinLoss, ItemKindsRunOnFromARandomTemplateAndWrapAfterTheLast) {
  // Find a seed whose start index makes the run of kinds pass the 148th template.
  bool wrapped = false;
  for (uint64_t seed = 1; seed < 200 && !wrapped; ++seed) {
    GameHarness game(seed);
    game.StartLevel(26, 0.f);  // fourteen item kinds
    std::set<int> items;
    for (int kind : game.KindsInPlay())
      if (kind >= GameManager::kItemIdBase) items.insert(kind);
    ASSERT_EQ(items.size(), 14u);
    const int first = GameManager::kItemIdBase, last = GameManager::kItemIdBase + GameManager::kItemTemplateCount - 1;
    if (!items.count(first) || items.count(first + 14)) {
      // No wrap: the kinds are fourteen consecutive templates.
      EXPECT_EQ(*items.rbegin() - *items.begin(), 13) << "seed " << seed;
      continue;
    }
    wrapped = true;
    // Wrapped: the run ends at template 0 and beyond, and starts near the end of the list.
    int k = first;
    while (items.count(k)) ++k;
    // k stops at the first kind not in play, so afterWrap is the length of the run at the front of
    // the list. With 5 there, the other 9 must be the last nine templates.
    const int afterWrap = k - first;
    for (int i = 0; i < 14 - afterWrap; ++i) EXPECT_TRUE(items.count(last - i)) << "seed " << seed;
  }
  // Without this check the test would pass even if no seed had reached the wrap.
  EXPECT_TRUE(wrapped) << "no seed below 200 wrapped the item kinds";
}

TEST(WinLoss, ABadStoredLevelStartsTheFirstLevelWithOneErrorLine) {
  GameHarness game;
  game.StartLevel(-4, 0.f);
  EXPECT_EQ(GameManager::levelNo, 0);
  EXPECT_EQ(game.Gm().numberOfLetterLeft, 3);
  EXPECT_EQ(game.CountLogged("\"SavedLevel\" = -4"), 1);
}

}  // namespace
