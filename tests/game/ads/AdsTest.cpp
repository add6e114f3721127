// The ad wrappers against a stand-in SDK that the test plays: what each logs and asks for, in
// order, and what reaches the game only on the game thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ads/AdsSdkDouble.h"
#include "game/ads/AdmobBanner.h"
#include "game/ads/AdmobInter.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdmobOpenApp.h"
#include "game/ads/AdmobReward.h"
#include "tests/game/support/GameHarness.h"

using engine::AdEvents;
using engine::AdFormat;
using engine::AdsSdkDouble;
using testsupport::GameHarness;

namespace {

// Each test plays the ad SDK by hand: the fixture gives the engine a double, boots the game, then
// answers loads and raises events at chosen moments. What the wrappers did is read from log lines,
// load counts and the state of the ads. Log lines often appear at once, while changes to the
// wrappers' fields and the game's callbacks wait for a frame, so the tests run Frames before
// checking those. The double must be installed before Boot, because the manager initialises the
// SDK during start-up.
class Ads : public ::testing::Test {
 protected:
  Ads() {
    auto sdk = std::make_unique<AdsSdkDouble>();
    // The engine takes ownership on the next line, so the observing pointer has to be taken before
    // the move empties sdk.
    ads = sdk.get();
    game.Engine().SetAdsSdk(std::move(sdk));
    game.Boot();
    Lines();  // start-up lines are checked where they matter
  }

  // Lines logged since the last call; errors are marked.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    // Only the Error level gets a prefix, so an expected text without one also proves that the
    // line was not an error.
    for (const engine::LogLine& l : game.Engine().GetLog().TakeCaptured())
      out.push_back((l.level == engine::LogLevel::Error ? "error: " : "") + l.text);
    return out;
  }

  AdmobManager& Manager() { return *AdmobManager::instance; }

  GameHarness game;
  AdsSdkDouble* ads = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(Ads, ManagerStartsTheSdkAndAReloadedMenuKeepsTheFirstManager) {
  EXPECT_EQ(ads->InitializeCalls(), 1);
  // Kept across the reload, so the comparison below shows that the same manager survived and not
  // merely that some manager exists.
  const engine::Ref<AdmobManager> first = AdmobManager::instance;
  ASSERT_TRUE(first);
  game.Engine().LoadScene(0);
  game.Frames(2);
  EXPECT_EQ(AdmobManager::instance, first);
  EXPECT_EQ(ads->InitializeCalls(), 2) << "the duplicate still asks the SDK to initialise";
  int managers = 0;
  // The static instance alone could not reveal a leftover duplicate, so the scene's objects are
  // counted.
  for (const auto& o : game.Scene().Objects())
    if (o->GetComponent<AdmobManager>()) ++managers;
  EXPECT_EQ(managers, 1) << "the duplicate removed itself";
  ads->FinishInitialize();  // the completion does nothing, on any thread
}

TEST_F(Ads, BannerLogsCreateLoadAndEveryEventInOrder) {
  AdmobBanner& banner = *Manager().banner;
  banner.LoadAd();
  // LoadAd makes the view itself when there is none, which is why one call gives two lines.
  EXPECT_EQ(Lines(), (Texts{"Creating banner view", "Loading banner ad."}));
  ASSERT_EQ(ads->Banners().size(), 1u);
  // Kept in a variable because the list gains a second view later, while this first one is still
  // checked for being destroyed.
  auto view = ads->Banners()[0];
  EXPECT_EQ(view->unitId, banner.AdUnitId());
  EXPECT_EQ(view->size.width, 320);
  EXPECT_EQ(view->size.height, 50);
  EXPECT_EQ(view->position, engine::BannerPosition::Bottom);
  ASSERT_EQ(view->Requests().size(), 1u);
  ASSERT_TRUE(view->Requests()[0].keyword);
  EXPECT_FALSE(view->Requests()[0].keyword->empty());

  // Raised before any response info is set, so the expected line ends right after the colon.
  view->Raise(&AdEvents::loaded);
  view->SetResponseInfo("network A");
  view->Raise(&AdEvents::loaded);
  view->Raise(&AdEvents::failedToLoad, engine::AdError{"timed out"});
  view->Raise(&AdEvents::paid, engine::AdValue{1200, "USD"});
  view->Raise(&AdEvents::impression);
  view->Raise(&AdEvents::clicked);
  view->Raise(&AdEvents::opened);
  view->Raise(&AdEvents::closed);
  // No frame runs between the events and this check: the banner logs directly from the event, in
  // the order raised. Only the failed load carries the error mark.
  EXPECT_EQ(Lines(), (Texts{"Banner view loaded an ad with response : ",
                            "Banner view loaded an ad with response : network A",
                            "error: Banner view failed to load an ad with error : timed out",
                            "Banner view paid 1200 USD.", "Banner view recorded an impression.",
                            "Banner view was clicked.", "Banner view full screen content opened.",
                            "Banner view full screen content closed."}));

  banner.CreateBannerView();
  // The old view is destroyed from inside the creation call, so its line comes second.
  EXPECT_EQ(Lines(), (Texts{"Creating banner view", "Destroying banner ad."}));
  EXPECT_TRUE(view->destroyed);
  // The double keeps destroyed views in its list, so the size counts views ever created: the first
  // and its replacement.
  EXPECT_EQ(ads->Banners().size(), 2u);
  banner.LoadAd();
  EXPECT_EQ(Lines(), (Texts{"Loading banner ad."})) << "a view is there: no second one";
}

TEST_F(Ads, InterstitialLoadsShowsClosesAndReloads) {
  // This request was made during start-up; the test has asked for nothing yet.
  EXPECT_EQ(ads->LoadCount(AdFormat::Interstitial), 1);
  // The rewarded ad may have been requested first, so the interstitial is picked by format from
  // the first two loads and not by position.
  const engine::AdLoad first = ads->Loads()[0].format == AdFormat::Interstitial ? ads->Loads()[0] : ads->Loads()[1];
  ASSERT_TRUE(first.request.keyword);
  EXPECT_FALSE(first.request.keyword->empty());
  AdmobInter& inter = *Manager().inter;
  EXPECT_EQ(first.unitId, inter.AdUnitId());

  inter.ShowAd();
  // Showing with nothing loaded is an error line and no new request: the load count is still 1
  // until the ad closes.
  EXPECT_EQ(Lines(), (Texts{"error: Interstitial ad is not ready yet."}));

  auto ad = ads->AnswerLoad(AdFormat::Interstitial, "filled");
  // The line is there before any frame has run, while the ad itself is read from the wrapper only
  // after one.
  EXPECT_EQ(Lines(), (Texts{"Interstitial ad loaded with response : filled"}));
  game.Frames(1);
  EXPECT_EQ(inter.InterstitialAd(), ad);
  inter.ShowAd();
  EXPECT_EQ(ad->shows, 1);
  ad->Raise(&AdEvents::opened);
  ad->Raise(&AdEvents::impression);
  ad->Raise(&AdEvents::paid, engine::AdValue{7, "EUR"});
  ad->Raise(&AdEvents::clicked);
  ad->Raise(&AdEvents::closed);
  game.Frames(1);
  // Closing is the end of this ad: its line is followed by a new request, the ad is destroyed, and
  // the load count goes from 1 to 2.
  EXPECT_EQ(Lines(), (Texts{"Showing interstitial ad.", "Interstitial ad full screen content opened.",
                            "Interstitial ad recorded an impression.", "Interstitial ad paid 7 EUR.",
                            "Interstitial ad was clicked.", "Interstitial ad full screen content closed.",
                            "Loading the interstitial ad."}));
  EXPECT_TRUE(ad->destroyed);
  EXPECT_EQ(ads->LoadCount(AdFormat::Interstitial), 2);

  auto second = ads->AnswerLoad(AdFormat::Interstitial);
  game.Frames(1);
  // A held ad that the SDK refuses to show gives the same error line as having no ad.
  second->canShow = false;
  inter.ShowAd();
  // Failing to open leads to a new request just as closing does, so the count reaches 3.
  second->Raise(&AdEvents::failedToOpen, engine::AdError{"no activity"});
  game.Frames(1);
  EXPECT_EQ(Lines(), (Texts{"Interstitial ad loaded with response : ", "error: Interstitial ad is not ready yet.",
                            "error: Interstitial ad failed to open full screen content with error : no activity",
                            "Loading the interstitial ad."}));
  EXPECT_EQ(ads->LoadCount(AdFormat::Interstitial), 3);

  // Answers that third request with a failure. The previous ad is already gone, so the wrapper is
  // left holding none.
  ads->FailLoad(AdFormat::Interstitial, "no fill");
  game.Frames(2);
  EXPECT_EQ(Lines(), (Texts{"error: interstitial ad failed to load an ad with error : no fill"}));
  EXPECT_EQ(inter.InterstitialAd(), nullptr);
  EXPECT_EQ(ads->LoadCount(AdFormat::Interstitial), 3) << "a failed load is not retried";
}

TEST_F(Ads, RewardedAdRewardsClosesAndAFailureToOpenReloadsBeforeFail) {
  AdmobReward& reward = *Manager().reward;
  for (const engine::AdLoad& l : ads->Loads())
    if (l.format == AdFormat::Rewarded) {
      EXPECT_FALSE(l.request.keyword) << "the rewarded request carries none";
    }
  std::vector<std::string> calls;
  reward.ShowRewardedAd([&] { calls.push_back("complete"); }, [&] { calls.push_back("fail"); });
  game.Frames(1);
  // Unlike the interstitial, a rewarded ad that is not there is passed over without a line, so a
  // caller gets no sign at all.
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(calls.empty()) << "no ad: neither callback runs";

  auto ad = ads->AnswerLoad(AdFormat::Rewarded, "filled");
  game.Frames(1);
  // The callbacks passed here belong to this show; the pair from the call without an ad never
  // runs.
  reward.ShowRewardedAd([&] { calls.push_back("complete"); }, [&] { calls.push_back("fail"); });
  EXPECT_EQ(ad->shows, 1);
  ad->Raise(&AdEvents::opened);
  ASSERT_TRUE(ad->EarnReward(engine::AdReward{"coins", 10}));
  // Each reward counts by itself, so a second one in the same show runs complete again. The amount
  // 2.5 also checks that fractions are printed, while 10 stays without decimals.
  ad->EarnReward(engine::AdReward{"gems", 2.5});
  EXPECT_TRUE(calls.empty()) << "complete waits for the game thread";
  game.Frames(1);
  // One frame delivers both waiting rewards, before the ad has been closed.
  EXPECT_EQ(calls, (Texts{"complete", "complete"}));
  ad->Raise(&AdEvents::closed);
  game.Frames(1);
  EXPECT_EQ(Lines(), (Texts{"Rewarded ad loaded with response : filled", "Rewarded ad full screen content opened.",
                            "Rewarded ad rewarded the user. Type: coins, amount: 10.",
                            "Rewarded ad rewarded the user. Type: gems, amount: 2.5.",
                            "Rewarded ad full screen content closed.", "Loading the rewarded ad."}));
  EXPECT_TRUE(ad->destroyed);
  EXPECT_EQ(ads->LoadCount(AdFormat::Rewarded), 2) << "exactly one new request";
  EXPECT_EQ(calls.size(), 2u) << "the close only reloads";

  auto second = ads->AnswerLoad(AdFormat::Rewarded);
  game.Frames(1);
  // Drops the load line so that the last check starts at the failure.
  Lines();
  // The fail callback writes to the same log, which makes its place visible: the new request is
  // logged first, then fail runs. A fail handler can therefore count on the reload having been
  // started.
  reward.ShowRewardedAd([&] { calls.push_back("complete"); }, [&] { game.Engine().GetLog().Info("fail ran"); });
  second->Raise(&AdEvents::failedToOpen, engine::AdError{"expired"});
  game.Frames(1);
  EXPECT_EQ(Lines(), (Texts{"error: Rewarded ad failed to open full screen content with error : expired",
                            "Loading the rewarded ad.", "fail ran"}));
}

TEST_F(Ads, AppOpenAdIsAskedFor3SecondsAfterStartAndShownOnlyWhileYoungerThanFourHours) {
  AdmobOpenApp& openApp = *Manager().openApp;
  // 2.9 and then 0.2 more seconds put the two checks on either side of the 3 second delay, at 2.9
  // and 3.1.
  game.Seconds(2.9);
  EXPECT_EQ(ads->LoadCount(AdFormat::AppOpen), 0);
  game.Seconds(0.2);
  ASSERT_EQ(ads->LoadCount(AdFormat::AppOpen), 1);
  // The start-up loads of the other formats came earlier, so the newest entry is the app open one.
  const engine::AdLoad load = ads->Loads().back();
  EXPECT_EQ(load.unitId, openApp.AD_UNIT_ID);
  EXPECT_EQ(load.orientation, engine::AdOrientation::Portrait);
  EXPECT_FALSE(load.request.keyword);

  using namespace std::chrono_literals;
  engine::WallClock& clock = game.Engine().GetWallClock();
  struct Case {
    std::chrono::minutes age;
    bool shown;
  };
  // The limit itself is already too old: 239 minutes is shown, 240 is not.
  for (const Case c : {Case{3h + 59min, true}, Case{4h, false}}) {
    // Set before the load is answered, because an ad's age runs from its arrival. Each case starts
    // from the same base time.
    clock.SetForTest(engine::WallClock::TimePoint{} + 1000h);
    auto ad = ads->AnswerLoad(AdFormat::AppOpen);
    game.Frames(1);
    clock.AdvanceForTest(c.age);
    ads->ReportAppState(engine::AppState::Background);
    // Coming back to the foreground is what triggers the show; going to the background only logs.
    ads->ReportAppState(engine::AppState::Foreground);
    game.Frames(1);
    EXPECT_EQ(ad->shows, c.shown ? 1 : 0) << c.age.count() << " min";
    if (c.shown) {
      // Failing to open drops the ad and asks for another. The second case depends on that, since
      // its AnswerLoad needs an open request.
      ad->Raise(&AdEvents::failedToOpen, engine::AdError{"gone"});
      game.Frames(1);
    }
  }
  // The failure to present has no error mark, unlike the same event of the other two formats. The
  // second case adds only its two state lines, so an ad that is too old is skipped silently.
  EXPECT_EQ(Lines(), (Texts{"App State is Background", "App State is Foreground", "Failed to present the ad (reason: gone)",
                            "App State is Background", "App State is Foreground"}));
  EXPECT_TRUE(openApp.HasAd()) << "an ad too old stays held, and nothing replaces it";
}

TEST_F(Ads, AppOpenAdOnScreenIsNotShownTwiceAndItsDismissalAsksForOneMore) {
  AdmobOpenApp& openApp = *Manager().openApp;
  ads->ReportAppState(engine::AppState::Foreground);
  game.Frames(1);
  EXPECT_EQ(Lines(), (Texts{"App State is Foreground"})) << "no ad held: a line and nothing shown";

  // Called directly, so the test does not have to wait for the delayed request after start.
  openApp.LoadAd();
  ads->FailLoad(AdFormat::AppOpen, "no fill");
  // The failed request left nothing to show, so a second one is made by hand.
  openApp.LoadAd();
  auto ad = ads->AnswerLoad(AdFormat::AppOpen);
  game.Frames(1);
  openApp.ShowAdIfAvailable();
  ad->Raise(&AdEvents::opened);
  ad->Raise(&AdEvents::impression);
  ad->Raise(&AdEvents::paid, engine::AdValue{42, "JPY"});
  game.Frames(1);
  EXPECT_TRUE(openApp.IsShowingAd());
  // An ad is already showing, so this event may only log; a second show would raise the count
  // checked below.
  ads->ReportAppState(engine::AppState::Foreground);
  game.Frames(1);
  EXPECT_EQ(ad->shows, 1) << "one on screen already";

  // Read before the close, so the check measures only the request that the dismissal causes.
  const int loads = ads->LoadCount(AdFormat::AppOpen);
  ad->Raise(&AdEvents::closed);
  game.Frames(1);
  EXPECT_FALSE(openApp.IsShowingAd());
  EXPECT_FALSE(openApp.HasAd());
  EXPECT_EQ(ads->LoadCount(AdFormat::AppOpen), loads + 1);
  // Even the failed load is an unmarked line here, and the request after the close logs nothing of
  // its own.
  EXPECT_EQ(Lines(), (Texts{"Failed to load the ad. (reason: no fill)", "Displayed app open ad", "Recorded ad impression",
                            "Received paid event. (currency: JPY, value: 42", "App State is Foreground",
                            "Closed app open ad"}));
}

TEST_F(Ads, DestroyedWrappersStopListeningToAppStates) {
  EXPECT_EQ(ads->AppStateListeners(), 1);
  game.Engine().LoadScene(0);
  game.Frames(2);
  EXPECT_EQ(ads->AppStateListeners(), 1) << "the duplicate's wrapper left with it";
  Lines();
  ads->ReportAppState(engine::AppState::Background);
  // A single line means a single listener; a leftover one from the duplicate would log the state
  // twice. It appears without a frame, so state lines are written at once.
  EXPECT_EQ(Lines(), (Texts{"App State is Background"}));
}

TEST_F(Ads, ThreadCallbacksReachTheWrappersOnlyOnTheNextGameFrame) {
  AdmobInter& inter = *Manager().inter;
  AdmobReward& reward = *Manager().reward;
  AdmobOpenApp& openApp = *Manager().openApp;
  const std::thread::id gameThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::shared_ptr<AdsSdkDouble::Ad> rewarded;

  // Joining straight away means that both answers have been given before the next check, so the
  // null there comes from waiting for a frame and not from timing.
  std::thread([&] {
    ads->AnswerLoad(AdFormat::Interstitial);
    rewarded = ads->AnswerLoad(AdFormat::Rewarded);
  }).join();
  EXPECT_EQ(inter.InterstitialAd(), nullptr) << "the SDK's thread touched no field";
  game.Frames(1);
  ASSERT_NE(inter.InterstitialAd(), nullptr);
  ASSERT_EQ(reward.RewardedAd(), rewarded);

  // Both callbacks record their thread: the reward below runs the first and the failure to open
  // runs the second, which makes the two entries expected at the end.
  reward.ShowRewardedAd([&] { ranOn.push_back(std::this_thread::get_id()); },
                        [&] { ranOn.push_back(std::this_thread::get_id()); });
  openApp.LoadAd();
  // The SDK answers on its own thread while the game keeps running frames.
  std::atomic<bool> done = false;
  std::thread sdk([&] {
    rewarded->EarnReward(engine::AdReward{"coins", 1});
    rewarded->Raise(&AdEvents::failedToOpen, engine::AdError{"late"});
    ads->AnswerLoad(AdFormat::AppOpen);
    ads->ReportAppState(engine::AppState::Foreground);
    done = true;
  });
  // The game reads the wrappers every frame meanwhile: a write from the SDK's thread would race.
  int framesWithAnAd = 0;
  // Frames keep running until the SDK thread has made its last call, so its answers arrive while
  // the game is busy.
  while (!done) {
    game.Frames(1);
    // Used only in a failure message, because how many frames see both ads depends on timing.
    framesWithAnAd += openApp.HasAd() && reward.RewardedAd() != nullptr ? 1 : 0;
  }
  sdk.join();
  // Work queued after the loop's last frame is still waiting when the thread ends, so more frames
  // are needed before the final checks.
  game.Frames(2);
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>{gameThread, gameThread}));
  EXPECT_TRUE(openApp.HasAd()) << framesWithAnAd << " frames saw both ads";
  // One request from start-up and one caused by the failure to open.
  EXPECT_EQ(ads->LoadCount(AdFormat::Rewarded), 2);
}

}  // namespace
