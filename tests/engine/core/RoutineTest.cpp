// Routines, delayed calls, tweens and scene loads against the two clocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Animator.h"
#include "engine/runtime/Engine.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

class Host : public ComponentOf<Host> {
 public:
  std::vector<std::string> log;

  // The label is taken by value: a coroutine keeps its parameters in its own frame, so the text is
  // still there when the wait ends long after the caller returned.
  Routine Wait(std::string label, float seconds, Clock clock) {
    co_await WaitFor{clock, seconds};
    log.push_back(label);
  }
  Routine Chain() {
    co_await WaitSeconds(0.1f);
    log.push_back("outer");
    StartRoutine(Wait("inner-first", 0.1f, Clock::Scaled));
    StartRoutine(Wait("inner-second", 0.1f, Clock::Scaled));
  }
};

SceneList OneHost(std::string name = "play") {
  return {{name, [](Scene& s) { s.CreateObject("host").AddComponent<Host>(); }}};
}

// Needs a booted harness whose current scene holds a "host" object, since neither lookup is
// checked for null.
Host& TheHost(EngineHarness& h) { return *h.Scene().Find("host")->GetComponent<Host>(); }

TEST(Routines, DueInTheSameFrameTheyResumeInStartOrder) {
  EngineHarness h(OneHost());
  h.Boot();
  Host& host = TheHost(h);
  // Started in this order, due at the same moment from different waits.
  host.StartRoutine(host.Wait("c", 0.5f, Clock::Scaled));
  h.Frames(6);  // 0.1 s later
  host.StartRoutine(host.Wait("a", 0.4f, Clock::Scaled));
  host.StartRoutine(host.Wait("b", 0.4f, Clock::Real));
  h.Frames(23);
  EXPECT_TRUE(host.log.empty());
  h.Frames(1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"c", "a", "b"}));

  // Routines started by a routine with equal waits resume after it, in their own start order.
  host.log.clear();
  host.StartRoutine(host.Chain());
  // "outer" resumes at frame 6 and starts both inner waits there, so they end at frame 12.
  h.Frames(12);
  EXPECT_EQ(host.log, (std::vector<std::string>{"outer", "inner-first", "inner-second"}));
}

TEST(Routines, AScaledWaitStandsStillAtTimeScaleZeroWhileARealWaitRunsOut) {
  EngineHarness h(OneHost());
  h.Boot();
  Host& host = TheHost(h);
  host.StartRoutine(host.Wait("scaled", 0.3f, Clock::Scaled));
  host.StartRoutine(host.Wait("real", 0.3f, Clock::Real));
  // Uses up 0.1 s of both waits before the scaled clock stops, leaving 0.2 s, or 12 frames, on
  // each.
  h.Frames(6);
  h.Engine().GetTime().SetTimeScale(0.f);
  h.Seconds(5.0);
  EXPECT_EQ(host.log, (std::vector<std::string>{"real"}));
  h.Engine().GetTime().SetTimeScale(1.f);
  h.Frames(11);
  EXPECT_EQ(host.log.size(), 1u) << "the scaled wait still has 0.2 s to go";
  h.Frames(1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"real", "scaled"}));
}

TEST(Routines, ADelayedCallIsARoutineThatDiesWithItsObject) {
  EngineHarness h({{"play", [](Scene& s) {
                      s.CreateObject("host").AddComponent<Host>();
                      s.CreateObject("doomed").AddComponent<Host>();
                    }}});
  h.Boot();
  // The two callbacks add 1 and 100, so the total tells which of them ran.
  int calls = 0;
  TheHost(h).Invoke([&] { ++calls; }, 1.f, engine::Clock::Scaled);
  SceneObject& doomed = *h.Scene().Find("doomed");
  doomed.GetComponent<Host>()->Invoke([&] { calls += 100; }, 1.f, engine::Clock::Scaled);
  // The object goes at the end of the next frame, well before its call is due at 1 s. The count of
  // zero below shows that both the finished and the dropped routine were removed.
  h.Scene().Destroy(doomed);
  h.Seconds(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h.Engine().Routines().Count(), 0u);
}

TEST(Tweens, MoveEasesOutInScaledTimeAndTheLastStartedWritesLast) {
  EngineHarness h(OneHost());
  h.Boot();
  SceneObject& host = *h.Scene().Find("host");
  TweenRunner& tweens = h.Engine().Tweens();
  tweens.MoveTo(host.Handle(), {10, 0, 0}, 1.f, engine::Clock::Scaled);
  h.Seconds(0.5);
  // Out-quad progress at half time is 1 - (1 - 0.5)^2 = 0.75, hence 7.5 of 10.
  EXPECT_NEAR(host.Position().x, 7.5f, 1e-3f) << "out-quad is three quarters there at half time";
  h.Engine().GetTime().SetTimeScale(0.f);
  h.Seconds(1.0);
  EXPECT_NEAR(host.Position().x, 7.5f, 1e-3f);
  h.Engine().GetTime().SetTimeScale(1.f);
  h.Seconds(0.5);
  EXPECT_EQ(host.Position(), glm::vec3(10, 0, 0)) << "a finished tween lands exactly";
  EXPECT_EQ(tweens.Count(), 0u);

  tweens.MoveTo(host.Handle(), {0, 5, 0}, 0.2f, engine::Clock::Scaled);
  // The second move does not cancel the first. Both would write the position in the same frames,
  // and the later start wins because it writes last.
  tweens.MoveTo(host.Handle(), {0, -5, 0}, 0.2f, engine::Clock::Scaled);
  h.Seconds(0.2);
  EXPECT_EQ(host.Position(), glm::vec3(0, -5, 0));

  // A move restarted every frame still gets there.
  for (int i = 0; i < 60; ++i) {
    tweens.MoveTo(host.Handle(), {3, 3, 3}, 0.2f, engine::Clock::Scaled);
    h.Frames(1);
  }
  // A 0.2 s move lasts 12 frames, so a fresh one covers 1 - (11/12)^2, about 16%, of the remaining
  // way in its first frame. Sixty such steps shrink a gap of about 9 to below 0.001, but not to
  // exactly zero, hence the tolerance.
  EXPECT_NEAR(glm::distance(host.Position(), glm::vec3(3, 3, 3)), 0.f, 1e-3f);
}

TEST(SceneLoad, DropsTheOldScenesRoutinesAndTweensButKeepsObjectsKeptAcrossLoads) {
  SceneList scenes = {{"menu", [](Scene& s) {
                         s.CreateObject("host").AddComponent<Host>();
                         s.CreateObject("keeper").AddComponent<Host>();
                       }},
                      {"play", [](Scene& s) { s.CreateObject("player").AddComponent<Host>(); }}};
  EngineHarness h(std::move(scenes));
  h.Boot();
  Host& host = TheHost(h);
  SceneObject& keeper = *h.Scene().Find("keeper");
  Host& keeperHost = *keeper.GetComponent<Host>();
  h.Engine().KeepAcrossLoads(keeper);
  // The load destroys the host, so afterwards only this handle may be asked about it; the host
  // reference above must not be used again.
  ObjectRef hostHandle = host.Object().Handle();

  // The host and the keeper each get one routine and one tween, so a count of one each after the
  // load means that just the keeper's survived.
  host.StartRoutine(host.Wait("old", 0.5f, Clock::Real));
  h.Engine().Tweens().MoveTo(host.Object().Handle(), {5, 0, 0}, 1.f, engine::Clock::Scaled);
  keeperHost.StartRoutine(keeperHost.Wait("kept", 0.5f, Clock::Real));
  h.Engine().Tweens().MoveTo(keeper.Handle(), {5, 0, 0}, 1.f, engine::Clock::Scaled);

  h.Engine().LoadScene("play");
  EXPECT_EQ(h.Scene().Name(), "menu") << "loads wait for the end of the frame";
  h.Frames(1);
  EXPECT_EQ(h.Scene().Name(), "play");
  EXPECT_EQ(h.Scene().Index(), 1);
  EXPECT_FALSE(hostHandle.Alive());
  // Comparing addresses proves that the kept object itself moved to the new scene and was not
  // rebuilt.
  ASSERT_EQ(h.Scene().Find("keeper"), &keeper);
  EXPECT_NE(h.Scene().Find("player"), nullptr);
  EXPECT_EQ(h.Engine().Routines().Count(), 1u);
  EXPECT_EQ(h.Engine().Tweens().Count(), 1u);
  h.Seconds(1.0);
  EXPECT_EQ(keeperHost.log, (std::vector<std::string>{"kept"}));
  EXPECT_EQ(keeper.Position(), glm::vec3(5, 0, 0));

  // Loads by position; an unknown name is logged and ignored.
  h.Engine().LoadScene("nowhere");
  h.Engine().LoadScene(0);
  h.Frames(1);
  EXPECT_EQ(h.Scene().Name(), "menu");
  EXPECT_NE(h.Scene().Find("keeper"), nullptr);
  bool logged = false;
  // Looks for an error line that names the scene, so unrelated errors do not satisfy the check.
  for (const LogLine& line : h.Engine().GetLog().Captured())
    logged |= line.level == LogLevel::Error && line.text.find("nowhere") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(Animator, NamedBooleansRememberWhenTheyChanged) {
  EngineHarness h({{"play", [](Scene& s) { s.CreateObject("panel").AddComponent<Animator>().DefineBool("pause"); }}});
  h.Boot();
  Animator& anim = *h.Scene().Find("panel")->GetComponent<Animator>();
  EXPECT_FALSE(anim.GetBool("pause"));
  EXPECT_FALSE(anim.GetBool("unknown"));
  // Lets time pass before the change. A timer that counted from the start would then read 33
  // frames, 0.55 s, instead of the 30 frames, 0.5 s, expected below.
  h.Frames(3);
  anim.SetBool("pause", true);
  h.Engine().GetTime().SetTimeScale(0.f);
  h.Frames(30);
  EXPECT_TRUE(anim.GetBool("pause"));
  EXPECT_NEAR(anim.SecondsSinceChange("pause"), 0.5, 1e-4) << "animations run on real time";
  anim.SetBool("pause", true);
  EXPECT_NEAR(anim.SecondsSinceChange("pause"), 0.5, 1e-4) << "setting the same value is no change";
}

}  // namespace
