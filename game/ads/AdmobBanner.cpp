/*
 * Creates a banner view on demand, wires its events to the log and sends it load requests. LoadAd
 * builds the view if none is held, and CreateBannerView destroys a held one first, so either may
 * be called first. The handlers hold an AdThreadLink rather than the component.
 */
#include "game/ads/AdmobBanner.h"

#include "game/ads/AdSettings.h"
#include "game/ads/AdThreadLink.h"

AdmobBanner::AdmobBanner() : _adUnitId(adsettings::kBannerUnitId) {}

void AdmobBanner::CreateBannerView() {
  GetEngine().GetLog().Info("Creating banner view");
  // Overwriting the pointer alone would drop the old view without its Destroy call.
  if (_bannerView) DestroyAd();
  _bannerView = GetEngine().Ads().CreateBanner(_adUnitId, engine::BannerSize{320, 50}, engine::BannerPosition::Bottom);
  ListenToAdEvents();
}

void AdmobBanner::LoadAd() {
  if (!_bannerView) CreateBannerView();
  engine::AdRequest request;
  request.keyword = adsettings::kRequestKeyword;
  GetEngine().GetLog().Info("Loading banner ad.");
  _bannerView->Load(request);
}

void AdmobBanner::DestroyAd() {
  if (!_bannerView) return;
  GetEngine().GetLog().Info("Destroying banner ad.");
  _bannerView->Destroy();
  // The empty pointer makes a later LoadAd build a new view.
  _bannerView.reset();
}

void AdmobBanner::ListenToAdEvents() {
  const AdThreadLink<AdmobBanner> link(*this);
  // Weak: the view holds these handlers.
  std::weak_ptr<engine::BannerView> view = _bannerView;
  engine::AdEvents events;
  // If the view is already gone, the lock gives null and the line ends with empty response text.
  events.loaded = [link, view] {
    const auto v = view.lock();
    link.Info("Banner view loaded an ad with response : " + (v ? v->ResponseInfo() : std::string()));
  };
  events.failedToLoad = [link](const engine::AdError& error) {
    link.Error("Banner view failed to load an ad with error : " + error.message);
  };
  events.paid = [link](const engine::AdValue& value) { link.Info("Banner view paid " + PaidText(value) + "."); };
  events.impression = [link] { link.Info("Banner view recorded an impression."); };
  events.clicked = [link] { link.Info("Banner view was clicked."); };
  events.opened = [link] { link.Info("Banner view full screen content opened."); };
  events.closed = [link] { link.Info("Banner view full screen content closed."); };
  _bannerView->SetEvents(std::move(events));
}
