// The bot sees only what the camera shows and plays to keep the bar alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "app/sim/AutoplayBot.h"
#include "app/driver/PlayArea.h"
#include "app/sim/SimSession.h"
#include "engine/runtime/Engine.h"
#include "engine/view/Camera.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"

namespace {

using Sighting = sim::AutoplayBot::Sighting;

// A big generated level, settled: many objects, some of them under others.
class BotFixture {
 public:
  explicit BotFixture(int level = 40, uint64_t seed = 7) : session_(Options(level, seed)) {
    EXPECT_EQ(session_.Boot(), "");
    EXPECT_EQ(session_.Press("PlayButton"), "");
    session_.RunFrames(180);
  }
  sim::SimSession& Session() { return session_; }
  engine::Engine& Engine() { return session_.Engine(); }
  GameManager& Game() { return *session_.Game(); }
  bool InBar(const engine::SceneObject* o) {
    const auto& bar = Game().tileBar;
    return std::find(bar.begin(), bar.end(), o->Handle()) != bar.end();
  }

 private:
  static sim::SessionOptions Options(int level, uint64_t seed) {
    sim::SessionOptions options;
    options.seed = seed;
    options.fromLevel = level;
    return options;
  }
  sim::SimSession session_;
};

glm::vec2 ScreenPointOf(engine::Engine& engine, const engine::SceneObject& o) {
  const engine::Camera* camera = engine::Camera::Main(engine.CurrentScene());
  const glm::vec3 viewport = camera->WorldToViewport(o.Position());
  const glm::vec2 size = camera->PixelSize();
  return {viewport.x * size.x, (1.f - viewport.y) * size.y};
}

}  // namespace

TEST(AutoplayBot, APlayersTapAtASightingCollectsThatObject) {
  BotFixture f;
  const std::vector<Sighting> seen = sim::AutoplayBot::Visible(f.Engine(), f.Game());
  ASSERT_FALSE(seen.empty());
  // A tap where the bot saw the object, through the pointer path: press, pick, release.
  const Sighting& s = seen.back();
  f.Engine().GetInput().PushTap(s.screen);
  f.Session().RunFrames(1);
  EXPECT_TRUE(f.InBar(s.object));
}

TEST(AutoplayBot, ObjectsUnderOthersAreNotSeen) {
  BotFixture f;
  const std::vector<Sighting> seen = sim::AutoplayBot::Visible(f.Engine(), f.Game());
  const std::vector<engine::SceneObject*> tappable = driver::PlayArea::Tappable(f.Engine().CurrentScene(), f.Game());
  const auto hidden = std::find_if(tappable.begin(), tappable.end(), [&](engine::SceneObject* o) {
    return std::none_of(seen.begin(), seen.end(), [&](const Sighting& s) { return s.object == o; });
  });
  ASSERT_NE(hidden, tappable.end()) << "this level shows every object; the check needs a buried one";
  ASSERT_GT(seen.size(), tappable.size() / 2);
  // A player's tap on the buried object's screen point does not collect it.
  engine::SceneObject* buried = *hidden;
  f.Engine().GetInput().PushTap(ScreenPointOf(f.Engine(), *buried));
  f.Session().RunFrames(1);
  EXPECT_FALSE(f.InBar(buried));
}

TEST(AutoplayBot, SeesNothingThroughThePausePanel) {
  BotFixture f;
  ASSERT_FALSE(sim::AutoplayBot::Visible(f.Engine(), f.Game()).empty());
  ASSERT_EQ(f.Session().Press("PauseGame"), "");
  EXPECT_TRUE(sim::AutoplayBot::Visible(f.Engine(), f.Game()).empty());
}

TEST(AutoplayBot, FinishesAPairAndNeverFillsTheBarWithoutATriple) {
  // Level 1, seed 3: kinds 4, 15, 7 (letters) and 80, 81; every object is in view once settled.
  BotFixture f(1, 3);
  sim::AutoplayBot bot(false);
  for (int kind : {4, 4}) ASSERT_EQ(f.Session().Tap(kind, 0), "");
  sim::AutoplayBot::Move move = bot.Choose(f.Engine(), f.Game());
  EXPECT_EQ(move.kind, sim::AutoplayBot::Move::Kind::Tap);
  EXPECT_EQ(move.objectKind, 4);

  // Six in the bar, three pairs: only a third of one of them is a move that does not lose.
  f.Session().Tap(4, 0);
  f.Session().RunFrames(45);
  ASSERT_TRUE(f.Game().tileBar.empty());
  for (int kind : {15, 7, 80, 15, 7, 80}) ASSERT_EQ(f.Session().Tap(kind, 0), "");
  ASSERT_EQ(f.Game().tileBar.size(), 6u);
  move = bot.Choose(f.Engine(), f.Game());
  EXPECT_EQ(move.kind, sim::AutoplayBot::Move::Kind::Tap);
  EXPECT_TRUE(move.objectKind == 15 || move.objectKind == 7 || move.objectKind == 80) << move.objectKind;
}

TEST(AutoplayBot, SeesAnObjectHalfOutsideTheViewAndTapsItsShowingPart) {
  BotFixture f;
  std::vector<Sighting> seen = sim::AutoplayBot::Visible(f.Engine(), f.Game());
  ASSERT_FALSE(seen.empty());
  // The most visible object, then the camera turned about its own place (so every ray through
  // the heap stays the same) until that object's centre lies a pixel or two past the left edge.
  const Sighting best = *std::max_element(seen.begin(), seen.end(), [](const Sighting& a, const Sighting& b) {
    return a.shownSamples * b.samples < b.shownSamples * a.samples;
  });
  engine::SceneObject& eye = engine::Camera::Main(f.Engine().CurrentScene())->Object();
  const glm::quat start = eye.Rotation();
  const glm::vec3 up = start * glm::vec3(0.f, 1.f, 0.f);
  auto turn = [&](float radians) { eye.SetRotation(glm::angleAxis(radians, up) * start); };
  float lo = 0.f, hi = 1.2f;  // turning left moves the heap right; right moves it left
  for (int i = 0; i < 40; ++i) {
    const float mid = (lo + hi) / 2.f;
    turn(-mid);
    (ScreenPointOf(f.Engine(), *best.object).x < -1.f ? hi : lo) = mid;
  }
  turn(-hi);
  const glm::vec2 centre = ScreenPointOf(f.Engine(), *best.object);
  ASSERT_LT(centre.x, 0.f) << "the centre is off screen";

  seen = sim::AutoplayBot::Visible(f.Engine(), f.Game());
  const auto found = std::find_if(seen.begin(), seen.end(), [&](const Sighting& s) { return s.object == best.object; });
  ASSERT_NE(found, seen.end()) << "half an object in view is an object in view";
  EXPECT_LT(found->shownSamples, found->samples);
  EXPECT_GE(found->screen.x, 0.f);
  // A player's tap where the bot saw it collects it.
  engine::SceneObject* object = found->object;
  f.Engine().GetInput().PushTap(found->screen);
  f.Session().RunFrames(1);
  EXPECT_TRUE(f.InBar(object));
}

TEST(AutoplayBot, AMistakeTakesAKindTheBarHoldsNoPairOf) {
  BotFixture f(1, 3);
  for (int kind : {4, 4}) ASSERT_EQ(f.Session().Tap(kind, 0), "");
  sim::AutoplayBot careful(false, 0.0, 1), careless(false, 1.0, 1);
  EXPECT_EQ(careful.Choose(f.Engine(), f.Game()).objectKind, 4);
  const sim::AutoplayBot::Move slip = careless.Choose(f.Engine(), f.Game());
  EXPECT_EQ(slip.kind, sim::AutoplayBot::Move::Kind::Tap);
  EXPECT_NE(slip.objectKind, 4);
  // The same seed slips the same way.
  sim::AutoplayBot again(false, 1.0, 1);
  EXPECT_EQ(again.Choose(f.Engine(), f.Game()).screen, slip.screen);
}
