// AdmobOpenApp: shows a loaded app-open ad, if it is younger than four hours, each time the app
// comes back to the foreground, and asks for a new one after it was dismissed or failed to show.
// The ad's age is read on the engine's wall clock. App-state reports and ad events are logged
// where they arrive; everything that reads or writes the wrapper runs on the game thread.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/FullScreenAd.h"
#include "engine/core/AppState.h"
#include "engine/core/Component.h"
#include "engine/core/WallClock.h"

class AdmobOpenApp : public engine::ComponentOf<AdmobOpenApp> {
 public:
  static constexpr double kMaxAgeHours = 4.0;

  AdmobOpenApp();
  AdmobOpenApp(const AdmobOpenApp& other);

  const std::string AD_UNIT_ID;

  void LoadAd();
  void ShowAdIfAvailable();

  bool IsAdAvailable() const;
  bool IsShowingAd() const { return isShowingAd; }
  bool HasAd() const { return ad != nullptr; }

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnAppStateChanged(engine::AppState state);
  void AttachHandlers();

  std::shared_ptr<engine::FullScreenAd> ad;
  bool isShowingAd = false;
  engine::WallClock::TimePoint loadTime{};
  int appStateSubscription_ = 0;
};
