#include "game/ads/AdmobInter.h"

#include "game/ads/AdSettings.h"
#include "game/ads/AdThreadLink.h"

AdmobInter::AdmobInter() : _adUnitId(adsettings::kInterstitialUnitId) {}

void AdmobInter::OnStart() { LoadInterstitialAd(); }

void AdmobInter::LoadInterstitialAd() {
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  GetEngine().GetLog().Info("Loading the interstitial ad.");
  engine::AdLoad load;
  load.format = engine::AdFormat::Interstitial;
  load.unitId = _adUnitId;
  load.request.keyword = adsettings::kRequestKeyword;
  const AdThreadLink<AdmobInter> link(*this);
  GetEngine().Ads().Load(load, [link](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
    if (error || !ad) {
      link.Error("interstitial ad failed to load an ad with error : " + (error ? error->message : std::string()));
      return;
    }
    link.Info("Interstitial ad loaded with response : " + ad->ResponseInfo());
    link.OnGameThread([ad](AdmobInter& self) {
      self.interstitialAd = ad;
      self.RegisterEventHandlers(ad);
    });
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
  const AdThreadLink<AdmobInter> link(*this);
  engine::AdEvents events;
  events.paid = [link](const engine::AdValue& value) { link.Info("Interstitial ad paid " + PaidText(value) + "."); };
  events.impression = [link] { link.Info("Interstitial ad recorded an impression."); };
  events.clicked = [link] { link.Info("Interstitial ad was clicked."); };
  events.opened = [link] { link.Info("Interstitial ad full screen content opened."); };
  events.closed = [link] {
    link.Info("Interstitial ad full screen content closed.");
    link.OnGameThread([](AdmobInter& self) { self.LoadInterstitialAd(); });
  };
  events.failedToOpen = [link](const engine::AdError& error) {
    link.Error("Interstitial ad failed to open full screen content with error : " + error.message);
    link.OnGameThread([](AdmobInter& self) { self.LoadInterstitialAd(); });
  };
  ad->SetEvents(std::move(events));
}
