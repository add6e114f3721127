/*
 * Keeps an interstitial ad in a cycle of request, keep and reload. OnStart sends the first
 * request; an answer is stored on the game thread and gets its handlers, and a close or a failure
 * to open starts the next request. ShowAd only shows what is already held and requests nothing
 * itself.
 */
#include "game/ads/AdmobInter.h"

#include "game/ads/AdSettings.h"
#include "game/ads/FullScreenAdSteps.h"

namespace {
// The SDK callbacks capture this by reference, so it needs static lifetime.
const FullScreenAdLines kLines{
    "Loading the interstitial ad.",
    "interstitial ad failed to load an ad with error : ",
    "Interstitial ad loaded with response : ",
    "Interstitial ad paid ",
    "Interstitial ad recorded an impression.",
    "Interstitial ad was clicked.",
    "Interstitial ad full screen content opened.",
    "Interstitial ad full screen content closed.",
    "Interstitial ad failed to open full screen content with error : ",
};
}  // namespace

AdmobInter::AdmobInter() : _adUnitId(adsettings::kInterstitialUnitId) {}

void AdmobInter::OnStart() { LoadInterstitialAd(); }

void AdmobInter::LoadInterstitialAd() {
  engine::AdLoad load;
  load.format = engine::AdFormat::Interstitial;
  load.unitId = _adUnitId;
  load.request.keyword = adsettings::kRequestKeyword;
  // The held ad is destroyed before the request, so interstitialAd stays null until this callback
  // runs, and after a failed load as well.
  RequestFullScreenAd(*this, interstitialAd, load, kLines, [](AdmobInter& self, std::shared_ptr<engine::FullScreenAd> ad) {
    self.interstitialAd = ad;
    self.RegisterEventHandlers(ad);
  });
}

void AdmobInter::ShowAd() {
  if (interstitialAd && interstitialAd->CanShow()) {
    GetEngine().GetLog().Info("Showing interstitial ad.");
    interstitialAd->Show();
  } else {
    GetEngine().GetLog().Error("Interstitial ad is not ready yet.");
  }
}

void AdmobInter::RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad) {
  auto reload = [](AdmobInter& self) { self.LoadInterstitialAd(); };
  ad->SetEvents(FullScreenAdEvents(AdThreadLink<AdmobInter>(*this), kLines, reload, reload));
}
