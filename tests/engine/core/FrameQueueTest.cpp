// Work handed over by other threads runs on the game thread, once a frame, in posting order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Engine.h"
#include "tests/support/EngineFixture.h"

using testsupport::EngineHarness;

namespace {

engine::SceneList OneEmptyScene() {
  return {{"Empty", [](engine::Scene&) {}}};
}

// Posts from a second thread, then checks both the order of the tasks and the thread they ran on.
// Frames is called from the test's own thread, which is therefore the game thread.
TEST(FrameQueue, WorkPostedFromAnotherThreadRunsOnTheGameThreadInTheNextFrameInOrder) {
  EngineHarness harness(OneEmptyScene());
  harness.Boot();
  const std::thread::id gameThread = std::this_thread::get_id();
  std::vector<int> ran;
  std::vector<std::thread::id> threads;

  std::thread other([&] {
    for (int i = 1; i <= 3; ++i) {
      // The number is captured by value because the loop variable is gone by the time the task
      // runs.
      harness.Engine().Queue().Post([&, i] {
        ran.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  });
  // Joining first makes sure that all three posts are in before the queue is inspected.
  other.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs inside Post";
  EXPECT_EQ(harness.Engine().Queue().Pending(), 3u);

  harness.Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  for (const auto& id : threads) EXPECT_EQ(id, gameThread);
}

TEST(FrameQueue, WorkPostedWhileTheQueueRunsWaitsForTheNextFrame) {
  EngineHarness harness(OneEmptyScene());
  harness.Boot();
  std::vector<std::string> ran;
  auto& queue = harness.Engine().Queue();
  queue.Post([&] {
    ran.push_back("first");
    queue.Post([&] { ran.push_back("second"); });
  });
  harness.Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  harness.Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST(FrameQueue, ManyPosterThreadsLoseNothing) {
  EngineHarness harness(OneEmptyScene());
  harness.Boot();
  // A plain int is enough: the tasks that change it run inside Frames, on the thread that also
  // reads it.
  int sum = 0;
  // Holds the posters back until all four threads exist, so that their posts overlap.
  std::atomic<bool> go{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 1000; ++i) harness.Engine().Queue().Post([&] { ++sum; });
    });
  }
  go = true;
  // Frames run while the posters post: every task runs exactly once, on this thread.
  for (int frame = 0; frame < 100000 && sum < 4000; ++frame) harness.Frames(1);
  for (auto& poster : posters) poster.join();
  // Picks up whatever was posted after the loop above gave up. The exact total of 4 * 1000 then
  // catches a task run twice as well as a lost one.
  harness.Frames(1);
  EXPECT_EQ(sum, 4000);
}

}  // namespace
