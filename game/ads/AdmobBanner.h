// AdmobBanner: one banner view of the ads SDK (320 x 50, bottom edge) that can be created,
// loaded and destroyed. Nothing in the game calls it; its handlers only write to the log. It
// never keeps more than one view.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/BannerView.h"
#include "engine/core/Component.h"

class AdmobBanner : public engine::ComponentOf<AdmobBanner> {
 public:
  AdmobBanner();

  void CreateBannerView();
  void LoadAd();

  const std::string& AdUnitId() const { return _adUnitId; }
  bool HasBannerView() const { return _bannerView != nullptr; }

 private:
  void DestroyAd();
  void ListenToAdEvents();

  std::string _adUnitId;
  std::shared_ptr<engine::BannerView> _bannerView;
};
