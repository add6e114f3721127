// The desktop ads and analytics SDKs: answers that come later and never inside the call, the
// window's app states, and the analytics file a player can read.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/ads/DesktopAdsSdk.h"
#include "engine/analytics/DesktopAnalyticsSdk.h"
#include "engine/runtime/Engine.h"
#include "tests/support/EngineFixture.h"

using testsupport::EngineHarness;

namespace {

engine::SceneList OneEmptyScene() {
  return {{"Empty", [](engine::Scene&) {}}};
}

// The process id keeps test runs going on at the same time out of each other's folders, and
// clearing the folder first removes what an earlier process with the same id left behind.
std::filesystem::path FreshFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() / ("trinket-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A file that cannot be opened yields no lines, so callers check the count before they index.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DesktopAds, EveryAnswerIsNoNetworkOnTheNextFrameNeverInsideTheCall) {
  EngineHarness harness(OneEmptyScene());
  harness.Boot();
  engine::AdsSdk& ads = harness.Engine().Ads();
  std::vector<std::string> heard;
  ads.Initialize([&] { heard.push_back("initialised"); });
  // The answer is recorded as one string, so the expected text below checks both that the ad is
  // null and that an error came with it.
  ads.Load(engine::AdLoad{engine::AdFormat::Rewarded, "unit", {}, engine::AdOrientation::Portrait},
           [&](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
             heard.push_back(std::string(ad ? "an ad" : "no ad") + ": " + (error ? error->message : "none"));
           });
  auto banner = ads.CreateBanner("unit", engine::BannerSize{}, engine::BannerPosition::Bottom);
  engine::AdEvents events;
  // Recorded although no banner should load: a wrong success would add an entry and break the
  // comparison.
  events.loaded = [&] { heard.push_back("banner loaded"); };
  events.failedToLoad = [&](const engine::AdError& e) { heard.push_back("banner: " + e.message); };
  banner->SetEvents(events);
  banner->Load(engine::AdRequest{});
  // Shares its events with the first banner, so an answer that still reached it would show up as a
  // second banner line.
  auto destroyed = ads.CreateBanner("unit", engine::BannerSize{}, engine::BannerPosition::Bottom);
  destroyed->SetEvents(events);
  destroyed->Load(engine::AdRequest{});
  destroyed->Destroy();
  EXPECT_TRUE(heard.empty());

  // One frame delivers the waiting answers, in the order in which the calls were made.
  harness.Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"initialised", "no ad: no ad network on this platform",
                                             "banner: no ad network on this platform"}))
      << "a banner destroyed before its answer hears nothing";
}

TEST(DesktopAds, AppStatesAreTheWindowsFocusReportsUntilTheListenerLeaves) {
  EngineHarness harness(OneEmptyScene());
  engine::AdsSdk& ads = harness.Engine().Ads();
  std::vector<engine::AppState> heard;
  const int id = ads.SubscribeAppState([&](engine::AppState s) { heard.push_back(s); });
  harness.Engine().AppStates().Notify(engine::AppState::Background);
  harness.Engine().AppStates().Notify(engine::AppState::Foreground);
  // The Background sent after this must not be heard, which is why two states are expected from
  // three reports.
  ads.UnsubscribeAppState(id);
  harness.Engine().AppStates().Notify(engine::AppState::Background);
  EXPECT_EQ(heard, (std::vector<engine::AppState>{engine::AppState::Background, engine::AppState::Foreground}));

  // A replaced SDK leaves the window's notifier safe to use.
  harness.Engine().SetAdsSdk(std::make_unique<engine::DesktopAdsSdk>(harness.Engine().Queue(), harness.Engine().AppStates()));
  // The old SDK is gone by now, so a subscription it had left in the notifier would be called here
  // on a dead object.
  harness.Engine().AppStates().Notify(engine::AppState::Foreground);
}

TEST(DesktopAnalytics, EachEventIsOneJsonLineAndTheFileRotatesKeepingOneOldFile) {
  const auto folder = FreshFolder("analytics");
  engine::Log log;
  log.SetStderr(false);
  log.SetCapture(true);
  engine::WallClock clock;
  // A fixed time makes the first line comparable as a whole string. The 5 milliseconds show that
  // the fraction is padded to three digits, as .005.
  clock.SetForTest(std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours{16} +
                   std::chrono::milliseconds{5});
  // Small enough to rotate many times: a level_complete line takes about 82 bytes with its line
  // break, so 600 bytes hold seven of them, and the 40 sent below come to more than 3200 bytes.
  constexpr size_t kLimit = 600;
  {
    engine::DesktopAnalyticsSdk sdk(folder, log, clock, kLimit);
    sdk.LogEvent("start_level", engine::EventParameter{"total_join", 7});
    sdk.LogEvent("inter_ads");
    // The quote and the line break in the name must be escaped, or the event would spread over two
    // lines and the count of three would fail. The level is the lowest int, written as a
    // subtraction because 2147483648 does not fit in an int.
    sdk.LogEvent("we\"ird\n", engine::EventParameter{"level", -2147483647 - 1});
    // Read while the SDK is open: each line is on disk as soon as it is sent.
    const auto lines = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"time":"2026-12-24T16:00:00.005Z","name":"start_level","params":{"total_join":7}})");
    // An event sent without a parameter still carries a params object, an empty one.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["params"], nlohmann::json::object());
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "we\"ird\n");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["params"]["level"], -2147483647 - 1);
    for (int i = 0; i < 40; ++i) sdk.LogEvent("level_complete", engine::EventParameter{"level", i});
  }
  // Sizes are taken after the block has closed the SDK, so nothing is written while the files are
  // measured.
  EXPECT_LE(std::filesystem::file_size(folder / "analytics.jsonl"), kLimit);
  EXPECT_LE(std::filesystem::file_size(folder / "analytics.jsonl.1"), kLimit);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 2u) << "one old file is kept, no more";
  const auto current = ReadLines(folder / "analytics.jsonl");
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(nlohmann::json::parse(current.back())["params"]["level"], 39) << "the newest event is in the current file";
  // Each line of the old file must parse by itself, which shows that rotation falls between events
  // and does not cut one in half.
  for (const auto& line : ReadLines(folder / "analytics.jsonl.1")) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  // Rotating is ordinary work and must leave no line in the log.
  EXPECT_TRUE(log.Captured().empty());
  std::filesystem::remove_all(folder);
}

TEST(DesktopAnalytics, AFolderThatCannotBeWrittenCostsOneErrorLine) {
  const auto folder = FreshFolder("analytics-blocked");
  std::ofstream(folder / "a-file") << "not a folder";
  engine::Log log;
  log.SetStderr(false);
  log.SetCapture(true);
  engine::WallClock clock;
  // The parent of this folder is a regular file, so the folder cannot be created, whatever rights
  // the test runs with.
  engine::DesktopAnalyticsSdk sdk(folder / "a-file" / "data", log, clock);
  for (int i = 0; i < 3; ++i) sdk.LogEvent("start_level", engine::EventParameter{"total_join", i});
  // Three events fail but are reported once, so a full or blocked disk does not flood the log. The
  // assertion also guards the indexing below.
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_EQ(log.Captured()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.Captured()[0].text.find("analytics"), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST(DesktopAnalytics, TheDependencyCheckAnswersOnAWorkerThread) {
  engine::Log log;
  log.SetStderr(false);
  engine::WallClock clock;
  // Both results are declared outside the block, so they outlive the worker that writes them. They
  // are read after the SDK's destructor has joined it, which makes the plain thread id safe to
  // read here.
  std::atomic<bool> answered = false;
  std::thread::id answeredOn;
  {
    engine::DesktopAnalyticsSdk sdk(std::nullopt, log, clock);
    sdk.CheckDependencies([&](engine::DependencyStatus status) {
      answeredOn = std::this_thread::get_id();
      // Becomes true on one condition, that the callback ran with Available, so a single check
      // covers both.
      answered = status == engine::DependencyStatus::Available;
    });
  }  // joins the worker
  EXPECT_TRUE(answered);
  // A thread id that was never set also differs from this thread's, so this check counts together
  // with the one above.
  EXPECT_NE(answeredOn, std::this_thread::get_id());
}

}  // namespace
