// Every timed step of the level runs on its own clock: with the world stopped (time scale 0) a
// game-time step waits, and goes on once the world runs again; a real-time step runs out anyway.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/core/ItemId.h"
#include "game/effects/JumpingHelpIcon.h"
#include "game/hud/GameOverTimer.h"
#include "game/hud/TimerRingController.h"
#include "game/screens/ScreenState.h"
#include "tests/game/support/GameHarness.h"

using engine::Clock;
using engine::ObjectRef;
using testsupport::GameHarness;

namespace {

// Drives a table of timed steps through one test. A row's start plays a new game up to the moment
// its wait begins and leaves what the check needs in a Probe; its done tells whether the wait is
// over. The test then stops the world for the full wait: a real-time step must finish in that
// stretch, while a game-time step must not, and must finish in a second stretch with the world
// running. A new row has to end its start before the step is done, and its seconds count from
// there.
constexpr int kLevel = 9;  // a countdown, every powerup unlocked, twelve kinds

// What a step's start hands to its check.
struct Probe {
  ObjectRef object;
  float value = 0.f;
};

struct TimedStep {
  const char* name;
  Clock clock;
  float seconds;  // how long the step waits, on its clock
  std::function<void(GameHarness&, Probe&)> start;
  // Asked up to three times in one run, so it only reads the game and never moves it on.
  std::function<bool(GameHarness&, const Probe&)> done;
};

// Runs frames until `ready` holds, for at most `seconds`.
bool RunUntil(GameHarness& game, const std::function<bool()>& ready, double seconds) {
  // Asks before each frame, so a condition that already holds costs none; 1.0 s is at most 60
  // frames.
  for (int n = engine::FixedFramesFor(seconds); n > 0 && !ready(); --n) game.Frames(1);
  // Asked once more, because the last allowed frame may be the one that made it true.
  return ready();
}

void TapTriple(GameHarness& game, int kind) {
  for (int i = 0; i < 3; ++i) game.TapKind(kind);
}

// The triple of the first kind in play has slid together: its hide and bookkeeping are next.
void TripleSlid(GameHarness& game, Probe& probe) {
  TapTriple(game, game.KindsInPlay()[0]);
  // Kept now, while the triple fills slots 0 to 2, because the checks that use it may run after it
  // has left the bar.
  probe.object = game.Gm().tileBar[0];
  ASSERT_TRUE(RunUntil(game, [&] { return !probe.object->GetComponent<ItemId>()->isInTileBar; }, 1.0));
}

// The triple's bookkeeping is done: its stars take off next.
void TripleMerged(GameHarness& game, Probe&) {
  TapTriple(game, game.KindsInPlay()[0]);
  ASSERT_TRUE(RunUntil(game, [&] { return game.Gm().collectedPoint > 0; }, 1.0));
}

bool AStarShows(GameHarness& game) {
  // A star is on the list from the merge on but shows only 0.1 s later, so the length of the list
  // would not tell.
  for (const ObjectRef& star : game.Gm().ListStar())
    if (star && star->ActiveSelf()) return true;
  return false;
}

void BarFilled(GameHarness& game, Probe&) {
  const std::vector<int> kinds = game.KindsInPlay();
  // Seven different kinds, so no triple forms and frees a slot.
  for (size_t i = 0; i < 7; ++i) game.TapKind(kinds[i]);
  ASSERT_TRUE(game.Gm().gameOver);
}

void PopupUp(GameHarness& game, Probe& probe) {
  BarFilled(game, probe);
  // The popup is due 2 s after the bar is full; 2.5 s leaves half a second to spare.
  ASSERT_TRUE(RunUntil(game, [&] { return game.Menu().CurrentScreen() == Screen::Lose; }, 2.5));
  probe.object = game.Menu().losePopup;
  probe.value = probe.object->GetComponent<GameOverTimer>()->ringTime;
}

// One object thrown back by the eraser; its copy is the one active object with its collider off.
void Erased(GameHarness& game, Probe& probe) {
  game.TapKind(game.KindsInPlay()[0]);
  game.Press("EraserPowerup");
  // The ItemId test stands before the collider's, so only the level's own objects are asked
  // whether theirs is off.
  for (const auto& o : game.Scene().Objects())
    if (!o->IsTemplate() && o->ActiveInHierarchy() && o->GetComponent<ItemId>() &&
        !o->GetComponent<engine::Collider>()->Enabled())
      probe.object = o->Handle();
  ASSERT_TRUE(probe.object) << "the eraser's copy";
}

const std::vector<TimedStep>& Steps() {
  // Built once, on first use. The rows hold no state of their own: what a start finds reaches its
  // check through the Probe.
  static const std::vector<TimedStep> steps = {
      {"the outer objects of a triple slide (MergeItem)", Clock::Scaled, 0.3f,
       [](GameHarness& game, Probe& probe) {
         TapTriple(game, game.KindsInPlay()[0]);
         probe.object = game.Gm().tileBar[0];
       },
       [](GameHarness&, const Probe& probe) { return !probe.object->GetComponent<ItemId>()->isInTileBar; }},
      {"the triple is hidden (EffectAndSpawn)", Clock::Scaled, 0.1f, TripleSlid,
       [](GameHarness&, const Probe& probe) { return !probe.object->ActiveSelf(); }},
      {"the triple is counted and leaves the bar (MergeItemDelay)", Clock::Scaled, 0.1f, TripleSlid,
       [](GameHarness& game, const Probe&) { return game.Gm().collectedPoint > 0 && game.Gm().tileBar.empty(); }},
      {"the stars take off (DelaySpawnStar)", Clock::Real, 0.1f, TripleMerged,
       [](GameHarness& game, const Probe&) { return AStarShows(game); }},
      {"a star is hidden after its flight (DelayStarDisable)", Clock::Real, 0.3f,
       [](GameHarness& game, Probe& probe) {
         TripleMerged(game, probe);
         ASSERT_TRUE(RunUntil(game, [&] { return AStarShows(game); }, 0.5));
         // A first merge sends one star, so the last on the list is the one in flight.
         probe.object = game.Gm().ListStar().back();
       },
       [](GameHarness&, const Probe& probe) { return !probe.object->ActiveSelf(); }},
      {"a tapped object flies to its slot", Clock::Scaled, 0.5f,
       [](GameHarness& game, Probe& probe) {
         game.TapKind(game.KindsInPlay()[0]);
         probe.object = game.Gm().tileBar[0];
       },
       [](GameHarness& game, const Probe& probe) {
         // The bar holds this object alone, so slot 0 is its goal; a distance under 0.05 counts as
         // arrived.
         return glm::distance(probe.object->Position(), game.Gm().targetBar->Child(0).Position()) < 0.05f;
       }},
      {"the lose popup opens after a full bar (GameOverDelay)", Clock::Scaled, 2.f, BarFilled,
       [](GameHarness& game, const Probe&) { return game.Menu().CurrentScreen() == Screen::Lose; }},
      {"the lose popup counts down", Clock::Scaled, 0.2f, PopupUp,
       [](GameHarness&, const Probe& probe) {
         // With the slack the world runs for 0.25 s, so the countdown loses about 0.25, well past
         // the 0.1 asked for.
         return probe.object->GetComponent<GameOverTimer>()->ringTime < probe.value - 0.1f;
       }},
      {"the lose popup's ring drains", Clock::Scaled, 0.2f, PopupUp,
       [](GameHarness&, const Probe& probe) {
         // A full ring stands at 1, so this check needs no start value.
         return probe.object->GetComponent<TimerRingController>()->filledRingTimer->FillAmount() < 0.99f;
       }},
      {"the level counts down", Clock::Scaled, 0.2f,
       [](GameHarness& game, Probe& probe) { probe.value = game.Gm().timer->timeRemaining; },
       [](GameHarness& game, const Probe& probe) { return game.Gm().timer->timeRemaining < probe.value - 0.1f; }},
      {"the clock's freeze runs out", Clock::Scaled, 10.f,
       [](GameHarness& game, Probe&) {
         game.Press("ClockPowerup");
         // The check waits for this flag to go off, so it has to be on before the wait begins.
         ASSERT_TRUE(game.Gm().clockPowerup);
       },
       [](GameHarness& game, const Probe&) { return !game.Gm().clockPowerup; }},
      {"the shuffle's wind stops (WindEffectDuration)", Clock::Scaled, 1.3f,
       [](GameHarness& game, Probe&) { game.Press("ShufflePowerup"); },
       [](GameHarness& game, const Probe&) { return !game.Gm().windEffect->ActiveSelf(); }},
      {"the shuffle is ready again (DelayShuffle)", Clock::Scaled, 3.f,
       [](GameHarness& game, Probe&) { game.Press("ShufflePowerup"); },
       [](GameHarness& game, const Probe&) { return game.Gm().ShuffleReady(); }},
      {"the combo bar runs empty", Clock::Scaled, 1.f,
       [](GameHarness& game, Probe&) {
         const std::vector<int> kinds = game.KindsInPlay();
         TapTriple(game, kinds[0]);
         TapTriple(game, kinds[1]);
         // The combo bar's one second runs from the latest combo merge, so the wait may begin only
         // once both triples are counted.
         ASSERT_TRUE(RunUntil(game, [&] { return game.Gm().comboCounter == 2; }, 2.0));
       },
       [](GameHarness& game, const Probe&) { return game.Gm().comboCounter == 0; }},
      {"the help icon jumps after five idle seconds", Clock::Scaled, 5.f,
       [](GameHarness& game, Probe&) { game.TapKind(game.KindsInPlay()[0]); },
       [](GameHarness&, const Probe&) {
         // The icon is looked up at the check, since each step has a game, and so an icon, of its
         // own.
         return JumpingHelpIcon::instance->Object().GetComponent<engine::Animator>()->GetBool("jumping");
       }},
      {"the bar is cleared after the eraser (DelayClearTilebar)", Clock::Real, 0.1f, Erased,
       [](GameHarness& game, const Probe&) { return game.Gm().tileBar.empty(); }},
      {"an erased object turns solid (DelayCollider)", Clock::Real, 0.5f, Erased,
       [](GameHarness&, const Probe& probe) { return probe.object->GetComponent<engine::Collider>()->Enabled(); }},
  };
  return steps;
}

TEST(Clocks, EachTimedStepRunsOnTheClockItNames) {
  // Added to both stretches: a 0.3 s step gets 0.35 s, or 21 frames, with the world stopped and 21
  // more once it runs.
  constexpr double kSlack = 0.05;  // three frames
  for (const TimedStep& step : Steps()) {
    SCOPED_TRACE(step.name);
    GameHarness game;
    game.StartLevel(kLevel);
    Probe probe;
    step.start(game, probe);
    // An ASSERT inside start leaves only start, so the failure has to be picked up here, before a
    // half-filled probe is used.
    if (::testing::Test::HasFatalFailure()) return;
    // A check that held from the start would prove nothing about either clock.
    ASSERT_FALSE(step.done(game, probe)) << "done before its time";

    game.Engine().GetTime().SetTimeScale(0.f);
    // Seconds runs its frames whatever the time scale, so real time passes here while game time
    // does not.
    game.Seconds(step.seconds + kSlack);
    if (step.clock == Clock::Real) {
      EXPECT_TRUE(step.done(game, probe)) << "a real-time step runs out while the world stands still";
      continue;
    }
    EXPECT_FALSE(step.done(game, probe)) << "a game-time step waits while the world stands still";
    game.Engine().GetTime().SetTimeScale(1.f);
    // The whole wait again, since none of it passed while the world was stopped.
    game.Seconds(step.seconds + kSlack);
    EXPECT_TRUE(step.done(game, probe)) << "and runs out once the world goes on";
  }
}

}  // namespace
