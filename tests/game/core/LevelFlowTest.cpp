// A level played from set-up to the victory screen and on to the next level, through the same
// taps and button presses a player makes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Animator.h"
#include "engine/ui/Text.h"
#include "engine/view/Camera.h"
#include "engine/view/Outline.h"
#include "game/core/ItemId.h"
#include "game/hud/Timer.h"
#include "game/hud/ComboBarController.h"
#include "game/audio/SoundManager.h"
#include "tests/game/support/GameHarness.h"

using testsupport::GameHarness;

namespace {

bool Steered(const engine::ObjectRef& o) { return o->GetComponent<ItemId>()->isInTileBar; }

// The first object of the level that the pointer can reach where it is drawn, and that point.
engine::ObjectRef OpenObject(GameHarness& game, glm::vec2& at) {
  const engine::Camera& camera = *engine::Camera::Main(game.Scene());
  for (const engine::ObjectRef& o : game.Gm().itemsInCurrentLevel) {
    const glm::vec3 vp = camera.WorldToViewport(o->Position());
    at = glm::vec2(vp.x, 1.f - vp.y) * camera.PixelSize();
    const engine::Ray ray = camera.ScreenPointToRay(at);
    if (game.Engine().Physics().RayCast(ray.origin, ray.direction) == o) return o;
  }
  return {};
}

TEST(LevelFlow, TheFirstLevelLaysOutItsWordAndDropsEveryKindThreeTimes) {
  GameHarness game;
  game.StartLevel(0, 0.f);
  GameManager& gm = game.Gm();
  EXPECT_EQ(game.TakeSounds(), std::vector<int>{8}) << "the spawn sound, and nothing else yet";
  EXPECT_EQ(GameManager::levelNo, 0);
  EXPECT_EQ(gm.numberOfLetterLeft, 3);  // CAT
  EXPECT_EQ(gm.itemsInCurrentLevel.size(), 12u);
  ASSERT_EQ(gm.levelMapping.size(), 9u);
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(!gm.levelMapping[k].Empty(), k >= 3 && k <= 5) << "slot " << k;
  EXPECT_EQ(KindOf(gm.levelMapping[3]), 3);   // C
  EXPECT_EQ(KindOf(gm.levelMapping[4]), 1);   // A
  EXPECT_EQ(KindOf(gm.levelMapping[5]), 20);  // T
  for (int kind : game.KindsInPlay()) {
    const auto n = std::count_if(gm.itemsInCurrentLevel.begin(), gm.itemsInCurrentLevel.end(),
                                 [&](const engine::ObjectRef& o) { return KindOf(o) == kind; });
    EXPECT_EQ(n, 3) << "kind " << kind;
  }
  // Nothing unlocked on the first level: the locked faces show.
  EXPECT_FALSE(gm.EraserButton->Child(0).ActiveSelf());
  EXPECT_TRUE(gm.EraserButton->Child(1).ActiveSelf());
}

TEST(LevelFlow, PowerupButtonsUnlockAtLevelsTwoFiveAndNine) {
  struct Case {
    int level;
    bool eraser, clock, shuffle;
  };
  for (const Case c : {Case{1, false, false, false}, Case{2, true, false, false}, Case{4, true, false, false},
                       Case{5, true, true, false}, Case{8, true, true, false}, Case{9, true, true, true},
                       Case{30, true, true, true}}) {
    GameHarness game;
    game.StartLevel(c.level, 0.f);
    GameManager& gm = game.Gm();
    const std::pair<const engine::ObjectRef*, bool> buttons[] = {
        {&gm.EraserButton, c.eraser}, {&gm.ClockButton, c.clock}, {&gm.ReverseButton, c.shuffle}};
    for (const auto& [button, open] : buttons) {
      EXPECT_EQ((*button)->Child(0).ActiveSelf(), open) << "level " << c.level << ", " << (*button)->Name();
      EXPECT_EQ((*button)->Child(1).ActiveSelf(), !open) << "level " << c.level << ", " << (*button)->Name();
    }
  }
}

TEST(LevelFlow, FromSetUpToTheNextLevel) {
  GameHarness game;
  game.Settings().SetInt("TotalGold", 100);
  game.StartLevel(0);
  GameManager& gm = game.Gm();
  game.TakeSounds();
  const std::vector<int> kinds = game.KindsInPlay();
  ASSERT_EQ(kinds.size(), 4u);
  const int x = kinds[0], y = kinds[1], z = kinds[2], w = kinds[3];

  // The bar keeps kinds together, in the order each kind first came in.
  game.TapKind(x);
  game.TapKind(y);
  EXPECT_EQ(game.TakeSounds(), (std::vector<int>{7, 7}));
  game.TapKind(x);
  EXPECT_EQ(game.BarKinds(), (std::vector<int>{x, x, y}));
  game.TapKind(z);
  EXPECT_EQ(game.BarKinds(), (std::vector<int>{x, x, y, z}));
  game.TapKind(y);
  EXPECT_EQ(game.BarKinds(), (std::vector<int>{x, x, y, y, z}));

  // The third x makes a triple in the frame it arrives.
  game.TapKind(x);
  EXPECT_EQ(game.BarKinds(), (std::vector<int>{x, x, x, y, y, z}));
  EXPECT_TRUE(gm.IsMerging());
  engine::ObjectRef left = gm.tileBar[0], middle = gm.tileBar[1], right = gm.tileBar[2];
  game.Frames(17);
  EXPECT_TRUE(Steered(left) && Steered(right)) << "0.3 s have not passed yet";
  game.Frames(1);
  EXPECT_FALSE(Steered(left) || Steered(right)) << "at t + 0.3 s the outer objects leave their slots";
  EXPECT_TRUE(Steered(middle));
  EXPECT_TRUE(left->ActiveSelf());
  game.Frames(5);
  EXPECT_EQ(gm.tileBar.size(), 6u);
  EXPECT_EQ(gm.collectedPoint, 0);
  game.Frames(1);
  EXPECT_FALSE(left->ActiveSelf() || middle->ActiveSelf() || right->ActiveSelf()) << "at t + 0.4 s the triple vanishes";
  EXPECT_EQ(game.BarKinds(), (std::vector<int>{y, y, z}));
  EXPECT_FALSE(gm.IsMerging());
  EXPECT_EQ(gm.collectedPoint, 10);
  EXPECT_EQ(gm.inGamePoint->GetText(), "10");
  EXPECT_EQ(gm.comboCounter, 1);
  EXPECT_EQ(game.TakeSounds(), (std::vector<int>{7, 7, 7, 7, 6}));
  EXPECT_EQ(gm.ListStar().size(), 1u);

  // A letter triple sends a small copy to its word slot.
  const bool xIsLetter = x <= 36;
  EXPECT_EQ(gm.numberOfLetterLeft, xIsLetter ? 2 : 3);

  // The second and third merges of a chain pay 30 and 40, with the combo pair of sounds.
  game.TapKind(y);
  game.Seconds(0.5);
  EXPECT_EQ(gm.collectedPoint, 40);
  EXPECT_EQ(gm.comboCounter, 2);
  EXPECT_EQ(game.TakeSounds(), (std::vector<int>{7, 3, 4}));
  EXPECT_EQ(gm.ListStar().size(), 3u) << "two stars for the second merge of a chain";
  game.TapKind(z);
  game.TapKind(z);
  game.Seconds(0.45);
  EXPECT_EQ(gm.collectedPoint, 80);
  EXPECT_EQ(gm.inGamePoint->GetText(), "80");
  EXPECT_EQ(gm.comboCounter, 3);
  EXPECT_EQ(gm.comboBarController->comboText->GetText(), "组合 x3");
  EXPECT_TRUE(gm.comboBarController->comboText->Object().ActiveSelf());

  // The combo bar runs empty 1 s of game time after the last combo merge, and the chain ends.
  game.Seconds(0.5);
  EXPECT_EQ(gm.comboCounter, 3);
  game.Seconds(0.55);
  EXPECT_EQ(gm.comboCounter, 0);
  EXPECT_FALSE(gm.comboBarController->comboText->Object().ActiveSelf());

  // The last kind is a first merge again: 10 points, and the level is won.
  game.TapKind(w);
  game.TapKind(w);
  game.TapKind(w);
  game.Seconds(0.4);
  EXPECT_EQ(gm.collectedPoint, 90);
  game.Frames(1);  // the win test runs in the frame after the merge
  EXPECT_EQ(gm.numberOfLetterLeft, 0);
  EXPECT_EQ(gm.CurrentLevel().itemNo, 0);
  EXPECT_EQ(gm.finalLevelPoint->GetText(), "90");
  EXPECT_EQ(game.Menu().goldCoin, 125) << "the win pays WinCoin once";
  EXPECT_EQ(gm.totalPoint, 90);
  EXPECT_FALSE(game.Menu().IsWinning()) << "the victory screen comes 1 s of real time later";
  game.TakeSounds();
  game.Seconds(1.0);
  EXPECT_TRUE(game.Menu().IsWinning());
  EXPECT_TRUE(MenuManager::gameIsPause);
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 0.f);
  EXPECT_TRUE(game.Menu().VictoryScreen()->ActiveSelf());
  EXPECT_TRUE(game.Menu().VictoryScreen()->GetComponent<engine::Animator>()->GetBool("victory"));
  EXPECT_EQ(game.TakeSounds(), std::vector<int>{9});
  EXPECT_EQ(game.Menu().goldCoin, 125);
  EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), 100) << "nothing is stored before the player goes on";

  // Next level: progress, points and gold are stored and the play scene loads the next level.
  game.Press("NextLevel");
  game.Press("NextLevel");  // a second press in the closing time must not skip a level
  game.Seconds(0.7);
  EXPECT_EQ(game.Settings().GetInt("SavedLevel", -1), 1);
  EXPECT_EQ(game.Settings().GetInt("TotalPoint", -1), 90);
  EXPECT_EQ(game.Settings().GetInt("TotalGold", -1), 125);
  EXPECT_EQ(GameManager::levelNo, 1);
  EXPECT_FALSE(MenuManager::gameIsPause);
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 1.f);
  EXPECT_EQ(game.Gm().itemsInCurrentLevel.size(), 3u * (3 + 2)) << "DOG with two item kinds";
}

TEST(LevelFlow, TapsAreRefusedWhilePausedAndATapOnAScreenNeverReachesTheLevelBehindIt) {
  GameHarness game;
  game.StartLevel(0);
  GameManager& gm = game.Gm();
  game.TakeSounds();
  game.Press("PauseGame");
  EXPECT_TRUE(MenuManager::gameIsPause);
  game.Tap(gm.itemsInCurrentLevel.front());
  EXPECT_TRUE(gm.tileBar.empty());
  EXPECT_EQ(gm.itemsInCurrentLevel.size(), 12u);
  EXPECT_TRUE(game.TakeSounds().empty());
  game.Press("ResumeGame");
  game.Seconds(0.7);
  EXPECT_EQ(game.Engine().GetTime().TimeScale(), 1.f);

  // A real pointer press on an object's screen point while the how-to-play screen covers it.
  game.Press("HowToPlayButton");
  const engine::ObjectRef target = gm.itemsInCurrentLevel.front();
  const engine::Camera* camera = engine::Camera::Main(game.Scene());
  const glm::vec3 vp = camera->WorldToViewport(target->Position());
  const engine::ScreenSize screen = game.Engine().GetPlatform().screen;
  const glm::vec2 point(vp.x * screen.width, (1.f - vp.y) * screen.height);
  game.Engine().GetInput().PushTap(point);
  game.Frames(1);
  EXPECT_TRUE(gm.tileBar.empty()) << "the screen over the level takes the tap";

  // The same press with the screen closed collects what is under the pointer.
  for (size_t i = 0; i < game.Menu().howToPlayScreen->ChildCount(); ++i) game.Press("IKnowButton");
  game.Seconds(0.7);
  game.Engine().GetInput().PushTap(point);
  game.Frames(1);
  EXPECT_EQ(gm.tileBar.size(), 1u);
}

}  // namespace

namespace {

TEST(LevelFlow, TheObjectUnderThePointerGrowsAndATapOnItShrinksItIntoTheBarAtOnce) {
  GameHarness game;
  game.StartLevel(0);
  GameManager& gm = game.Gm();
  glm::vec2 at(0.f);
  const engine::ObjectRef target = OpenObject(game, at);
  ASSERT_TRUE(target) << "some object lies open to the camera";
  const bool letter = target->CompareTag("Letters");

  game.Engine().GetInput().PushPointerMove(at);
  game.Frames(2);  // the outline comes first, the enlargement a frame later
  EXPECT_FLOAT_EQ(target->LocalScale().x, letter ? 0.55f : 0.75f);
  ASSERT_NE(target->GetComponent<engine::Outline>(), nullptr);
  EXPECT_TRUE(target->GetComponent<engine::Outline>()->Enabled());

  game.Engine().GetInput().PushTap(at);
  game.Frames(1);
  ASSERT_EQ(gm.tileBar.size(), 1u);
  EXPECT_EQ(gm.tileBar[0], target);
  EXPECT_FLOAT_EQ(target->LocalScale().x, letter ? 0.2f : 0.4f) << "drawn at bar size from the frame of the tap";
  EXPECT_FALSE(target->GetComponent<engine::Outline>()->Enabled());
}

// A screen over the level keeps the pointer from the objects behind it: no highlight there.
TEST(LevelFlow, APointerOverAScreenHighlightsNothingBehindIt) {
  GameHarness game;
  game.StartLevel(0);
  glm::vec2 at(0.f);
  const engine::ObjectRef target = OpenObject(game, at);
  ASSERT_TRUE(target) << "some object lies open to the camera";
  const float rest = target->LocalScale().x;
  game.Press("HowToPlayButton");
  game.Engine().GetInput().PushPointerMove(at);
  game.Frames(2);
  EXPECT_TRUE(game.Engine().GetInput().PointerOverUI());
  EXPECT_FLOAT_EQ(target->LocalScale().x, rest);
  const auto* outline = target->GetComponent<engine::Outline>();
  EXPECT_TRUE(outline == nullptr || !outline->Enabled());
}

// A tap reaches only an object whose collider is on: not one already in the bar, and not an
// erased object's copy until 0.5 s of real time after it is thrown back.
TEST(LevelFlow, ATapReachesOnlyAnObjectWhoseColliderIsOn) {
  GameHarness game;
  game.StartLevel(9);
  GameManager& gm = game.Gm();
  const engine::ObjectRef first = gm.itemsInCurrentLevel.front();
  game.Tap(first);
  game.Tap(first);
  EXPECT_EQ(gm.tileBar.size(), 1u) << "an object in the bar takes no second tap";

  game.Press("EraserPowerup");
  engine::ObjectRef copy;
  for (const auto& o : game.Scene().Objects())
    if (!o->IsTemplate() && o->ActiveInHierarchy() && KindOf(o->Handle()) == KindOf(first) &&
        std::find(gm.itemsInCurrentLevel.begin(), gm.itemsInCurrentLevel.end(), o->Handle()) == gm.itemsInCurrentLevel.end())
      copy = o->Handle();
  ASSERT_TRUE(copy) << "the eraser's copy";
  game.Seconds(0.4);
  game.Tap(copy);
  EXPECT_TRUE(gm.tileBar.empty()) << "0.4 s after the eraser the copy is not solid yet";
  game.Seconds(0.15);
  game.Tap(copy);
  ASSERT_EQ(gm.tileBar.size(), 1u);
  EXPECT_EQ(gm.tileBar[0], copy);
}

TEST(LevelFlow, ARepeatedLetterFillsItsTwoSlotsInTurnAndItsOthersStayInPlay) {
  GameHarness game;
  game.StartLevel(6);  // APPLE: six Ps
  GameManager& gm = game.Gm();
  constexpr int kP = 16;
  auto listed = [&] {
    return std::count_if(gm.itemsInCurrentLevel.begin(), gm.itemsInCurrentLevel.end(),
                         [](const engine::ObjectRef& o) { return KindOf(o) == kP; });
  };
  ASSERT_EQ(listed(), 6);
  ASSERT_EQ(KindOf(gm.levelMapping[3]), kP);  // A P P L E in slots 2 to 6
  ASSERT_EQ(KindOf(gm.levelMapping[4]), kP);
  for (int i = 0; i < 3; ++i) game.TapKind(kP);
  game.TapKind(kP);  // a fourth while the triple waits: it stays in the bar
  EXPECT_EQ(listed(), 2);
  game.Seconds(1.0);
  EXPECT_EQ(game.BarKinds(), std::vector<int>{kP});
  EXPECT_EQ(listed(), 2) << "the two still in the heap stay where the pencil and the shuffle look";
  for (const engine::ObjectRef& o : gm.itemsInCurrentLevel) EXPECT_FALSE(Steered(o)) << "only heap objects are listed";
  EXPECT_TRUE(gm.levelMapping[3].Empty()) << "the first P merge fills the left slot";
  EXPECT_FALSE(gm.levelMapping[4].Empty());

  game.TapKind(kP);
  game.TapKind(kP);
  game.Seconds(1.0);
  EXPECT_TRUE(gm.tileBar.empty());
  EXPECT_TRUE(gm.levelMapping[4].Empty()) << "and the second the right one";
  EXPECT_EQ(listed(), 0);
}

TEST(LevelFlow, TheControllersAreCreatedInTheOrderTheirSetUpsNeed) {
  GameHarness game;
  game.StartLevel(0, 0.f);
  const auto& order = game.Scene().CreationOrder();
  auto position = [&](auto* component) {
    return std::find(order.begin(), order.end(), static_cast<engine::Component*>(component)) - order.begin();
  };
  GameManager& gm = game.Gm();
  EXPECT_LT(position(&gm), position(gm.timer.Get())) << "the level index is loaded before the timer reads it";
  EXPECT_LT(position(SoundManager::instance.Get()), position(&game.Menu())) << "the switches need the channels";
}

TEST(LevelFlow, ATripleCompletedLeftOfAPendingOneTakesOverItsRoutinesAndBothMergeOnce) {
  GameHarness game;
  game.StartLevel(6);  // APPLE: five letter kinds (P twice) and four items
  GameManager& gm = game.Gm();
  const std::vector<int> kinds = game.KindsInPlay();
  const int b = kinds[0], a = kinds[1];
  const int lettersBefore = gm.numberOfLetterLeft, itemsBefore = gm.CurrentLevel().itemNo;
  game.TapKind(b);
  game.TapKind(b);
  game.TapKind(a);
  game.TapKind(a);
  game.TapKind(a);  // a's triple is pending
  EXPECT_EQ(gm.collectedList.size(), 3u);
  EXPECT_EQ(KindOf(gm.collectedList[0]), a);
  game.Frames(6);
  game.TapKind(b);  // now b's triple stands further left
  EXPECT_EQ(KindOf(gm.collectedList[0]), b);
  game.Seconds(1.0);
  EXPECT_TRUE(gm.tileBar.empty());
  EXPECT_FALSE(gm.IsMerging());
  const int merged = (a <= 36) + (b <= 36);
  EXPECT_EQ(gm.numberOfLetterLeft, lettersBefore - merged);
  EXPECT_EQ(gm.CurrentLevel().itemNo, itemsBefore - (2 - merged));
  EXPECT_EQ(gm.collectedPoint, 40) << "two merges of one chain";
}

}  // namespace
