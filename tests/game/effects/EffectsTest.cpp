// The event bus and the help icon that listens on it.
#include <gtest/gtest.h>

#include "engine/core/Animator.h"
#include "game/GameStatics.h"
#include "game/effects/EventDispatcher.h"
#include "game/effects/JumpingHelpIcon.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/EngineFixture.h"

using Observer::EventCallback;
using Observer::EventDispatcher;
using testsupport::EngineHarness;
using testsupport::GameHarness;

namespace {

TEST(EventBus, EntriesComeAndGoAsListenersRegisterRemoveAndPost) {
  game::ResetStatics();
  EngineHarness h({{"empty", [](engine::Scene&) {}}});
  h.Boot();
  EXPECT_FALSE(EventDispatcher::HasInstance());
  EventDispatcher& bus = EventDispatcher::Instance(h.Scene());
  EXPECT_EQ(&EventDispatcher::Instance(h.Scene()), &bus);
  EXPECT_TRUE(h.Scene().Find(EventDispatcher::kObjectName));

  // A post nobody listens to leaves no entry behind.
  bus.PostEvent(EventID::OnJumpingIcon);
  EXPECT_EQ(bus.ListenerCount(EventID::OnJumpingIcon), -1);

  // Two registrations of one callback: called twice; one removal leaves the other.
  int calls = 0;
  const EventCallback callback{&calls, "Count", [&calls](const std::any&) { ++calls; }};
  bus.RegisterListener(EventID::OnJumpingIcon, callback);
  bus.RegisterListener(EventID::OnJumpingIcon, callback);
  bus.PostEvent(EventID::OnJumpingIcon);
  EXPECT_EQ(calls, 2);
  bus.RemoveListener(EventID::OnJumpingIcon, callback);
  bus.PostEvent(EventID::OnJumpingIcon);
  EXPECT_EQ(calls, 3);

  // Removing the last keeps an empty entry, which the next post clears without a call.
  bus.RemoveListener(EventID::OnJumpingIcon, callback);
  EXPECT_EQ(bus.ListenerCount(EventID::OnJumpingIcon), 0);
  bus.PostEvent(EventID::OnJumpingIcon);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(bus.ListenerCount(EventID::OnJumpingIcon), -1);

  // A second dispatcher takes its own object with it; the first stays.
  engine::SceneObject& other = h.Scene().CreateObject("Another");
  other.AddComponent<EventDispatcher>();
  h.Frames(1);
  EXPECT_FALSE(h.Scene().Find("Another"));
  EXPECT_EQ(&EventDispatcher::Instance(h.Scene()), &bus);
}

TEST(HelpIcon, JumpsAfterFiveIdleSecondsStopsAtATapAndWaitsOutAPause) {
  GameHarness game;
  game.StartLevel(0, 0.f);
  const engine::Animator& anim = *JumpingHelpIcon::instance->Object().GetComponent<engine::Animator>();
  game.Seconds(4.9);
  EXPECT_FALSE(anim.GetBool("jumping"));
  game.Seconds(0.2);
  EXPECT_TRUE(anim.GetBool("jumping"));

  game.TapKind(game.KindsInPlay().front());
  EXPECT_FALSE(anim.GetBool("jumping")) << "a tap stops it in the same frame";
  game.Seconds(2.0);

  // Paused (the world stops a second after the press): the count stands still however long the
  // pause lasts, and runs out 5 s of play after the tap once play goes on.
  game.Press("PauseGame");
  game.Seconds(30.0);
  EXPECT_FALSE(anim.GetBool("jumping"));
  game.Press("ResumeGame");
  game.Seconds(0.7 + 1.9);
  EXPECT_FALSE(anim.GetBool("jumping"));
  game.Seconds(0.2);
  EXPECT_TRUE(anim.GetBool("jumping"));
}

}  // namespace
