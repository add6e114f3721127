// The analytics manager in the main menu: one "start_level" event per start with the stored count,
// and a dependency check whose answer comes on another thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/analytics/AnalyticsSdkDouble.h"
#include "game/analytics/AnalyticManager.h"
#include "tests/game/support/GameHarness.h"

using engine::AnalyticsSdkDouble;
using engine::DependencyStatus;
using testsupport::GameHarness;

namespace {

// The tests boot the main menu with an analytics double and read back its recorded events, its
// pending dependency checks and the stored start count. The constructor installs the double but
// does not boot, so a test can store a count first. Answers to the check are given by hand, and a
// frame must run before the manager acts on them.
class Analytics : public ::testing::Test {
 protected:
  Analytics() {
    auto sdk = std::make_unique<AnalyticsSdkDouble>();
    analytics = sdk.get();
    game.Engine().SetAnalyticsSdk(std::move(sdk));
  }

  AnalyticManager& Manager() {
    for (const auto& o : game.Scene().Objects())
      if (auto* m = o->GetComponent<AnalyticManager>()) return *m;
    TK_ASSERT(false, "no analytics manager in the scene");
    // Ends the function without a return value, as there is no manager to refer to.
    std::abort();
  }

  GameHarness game;
  AnalyticsSdkDouble* analytics = nullptr;
};

TEST_F(Analytics, EachMainMenuLoadReportsTheStartsBeforeItAndCountsOneMore) {
  game.Boot();
  // Boot is the first start and the loop adds two reloads, which makes three events.
  for (int load = 1; load < 3; ++load) {
    game.Engine().LoadScene(0);
    game.Frames(1);
  }
  const auto events = analytics->Events();
  ASSERT_EQ(events.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].name, "start_level");
    ASSERT_TRUE(events[i].parameter);
    EXPECT_EQ(events[i].parameter->name, "total_join");
    // The count is sent before it is raised: the events carry 0, 1 and 2, and 3 is stored at the
    // end.
    EXPECT_EQ(events[i].parameter->value, i);
  }
  EXPECT_EQ(game.Settings().GetInt("joingame", -1), 3);
  EXPECT_EQ(analytics->PendingChecks(), 3) << "every start asks for the check; none waits for it";
}

TEST_F(Analytics, AFailedDependencyCheckIsOneErrorLineAndEventsStillGo) {
  // Stored before Boot because the start reads it: 41 goes out with the event and 42 is written
  // back.
  game.Settings().SetInt("joingame", 41);
  game.Boot();
  game.Engine().GetLog().TakeCaptured();
  analytics->FinishChecks(DependencyStatus::Missing);
  game.Frames(1);
  std::vector<engine::LogLine> lines;
  // Other parts of the game may log in the same frame, so only lines that mention analytics are
  // kept.
  for (engine::LogLine& l : game.Engine().GetLog().TakeCaptured())
    if (l.text.find("analytics") != std::string::npos) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_NE(lines[0].text.find("Missing"), std::string::npos);
  EXPECT_EQ(Manager().app, nullptr);

  // These calls take just the engine and do not depend on the check, so they still record after it
  // has failed.
  AnalyticManager::LogEventLevelFail(game.Engine(), 3);
  AnalyticManager::LogEventAdsReward(game.Engine());
  const auto events = analytics->Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].parameter->value, 41);
  EXPECT_EQ(events[1].name, "level_fail");
  EXPECT_EQ(events[1].parameter->name, "level");
  EXPECT_EQ(events[2].name, "reward_ads");
  EXPECT_FALSE(events[2].parameter);
  EXPECT_EQ(game.Settings().GetInt("joingame", -1), 42);
}

TEST_F(Analytics, ThreadAnswerOfTheCheckKeepsTheAppObjectOnlyOnTheNextFrame) {
  game.Boot();
  // Joined first, so the answer has certainly been given when the null check runs.
  std::thread([&] { analytics->FinishChecks(DependencyStatus::Available); }).join();
  EXPECT_EQ(Manager().app, nullptr);
  game.Frames(1);
  EXPECT_EQ(Manager().app, game.Engine().Analytics().DefaultApp());
  EXPECT_NE(Manager().app, nullptr);
}

}  // namespace
