/*
 * Ties an app-open ad to the app's return to the foreground. OnStart subscribes to app-state
 * reports; a foreground report queues ShowAdIfAvailable, which attaches the handlers and shows the
 * held ad if it is fresh enough. A close or a failure to present drops the ad and calls LoadAd
 * again. OnStart requests no ad, so the first LoadAd has to come from a caller outside this class.
 */
#include "game/ads/AdmobOpenApp.h"

#include <chrono>

#include "game/ads/AdSettings.h"
#include "game/ads/AdThreadLink.h"

AdmobOpenApp::AdmobOpenApp() : AD_UNIT_ID(adsettings::kAppOpenUnitId) {}

// A copy starts with no ad and no subscription of its own.
AdmobOpenApp::AdmobOpenApp(const AdmobOpenApp& other) : ComponentOf(other), AD_UNIT_ID(other.AD_UNIT_ID) {}

void AdmobOpenApp::OnStart() {
  const AdThreadLink<AdmobOpenApp> link(*this);
  appStateSubscription_ = GetEngine().Ads().SubscribeAppState([link](engine::AppState state) {
    link.Info(std::string("App State is ") + (state == engine::AppState::Foreground ? "Foreground" : "Background"));
    if (state == engine::AppState::Foreground)
      link.OnGameThread([](AdmobOpenApp& self) { self.ShowAdIfAvailable(); });
  });
}

// A wrapper that is gone must not keep answering app-state reports.
void AdmobOpenApp::OnDestroy() {
  // Zero means no subscription, as in a wrapper that never started.
  if (appStateSubscription_ != 0) GetEngine().Ads().UnsubscribeAppState(appStateSubscription_);
  appStateSubscription_ = 0;
}

bool AdmobOpenApp::IsAdAvailable() const {
  if (!ad) return false;
  // Hours with a fraction: 3 h 30 min gives 3.5 and passes, while exactly 4 h gives 4.0 and fails
  // the strict comparison.
  const std::chrono::duration<double, std::ratio<3600>> age = GetEngine().GetWallClock().Now() - loadTime;
  return age.count() < kMaxAgeHours;
}

void AdmobOpenApp::LoadAd() {
  engine::AdLoad load;
  load.format = engine::AdFormat::AppOpen;
  load.unitId = AD_UNIT_ID;
  load.orientation = engine::AdOrientation::Portrait;
  const AdThreadLink<AdmobOpenApp> link(*this);
  GetEngine().Ads().Load(load, [link](std::shared_ptr<engine::FullScreenAd> loaded, std::optional<engine::AdError> error) {
    if (error || !loaded) {
      link.Info("Failed to load the ad. (reason: " + (error ? error->message : std::string()) + ")");
      return;
    }
    // Ad and time are set in one step, so the age belongs to the held ad and counts from this
    // frame, not from the request.
    link.OnGameThread([loaded](AdmobOpenApp& self) {
      self.ad = loaded;
      self.loadTime = self.GetEngine().GetWallClock().Now();
    });
  });
}

void AdmobOpenApp::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  // LoadAd stores the ad without handlers, so they are set here, before Show can raise events.
  AttachHandlers();
  ad->Show();
}

void AdmobOpenApp::AttachHandlers() {
  const AdThreadLink<AdmobOpenApp> link(*this);
  engine::AdEvents events;
  events.closed = [link] {
    link.Info("Closed app open ad");
    link.OnGameThread([](AdmobOpenApp& self) {
      // Dropped first, so IsAdAvailable answers false until a new ad is kept.
      self.ad.reset();
      self.isShowingAd = false;
      self.LoadAd();
    });
  };
  events.failedToOpen = [link](const engine::AdError& error) {
    link.Info("Failed to present the ad (reason: " + error.message + ")");
    link.OnGameThread([](AdmobOpenApp& self) {
      self.ad.reset();
      self.LoadAd();
    });
  };
  events.opened = [link] {
    link.Info("Displayed app open ad");
    link.OnGameThread([](AdmobOpenApp& self) { self.isShowingAd = true; });
  };
  events.impression = [link] { link.Info("Recorded ad impression"); };
  events.paid = [link](const engine::AdValue& value) {
    link.Info("Received paid event. (currency: " + value.currencyCode + ", value: " + std::to_string(value.amount));
  };
  ad->SetEvents(std::move(events));
}
