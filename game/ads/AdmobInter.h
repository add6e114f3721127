// AdmobInter: keeps one interstitial ad of the ads SDK loaded: the first request when it starts,
// a fresh one after each close or failure to open. Nothing in the game shows it. SDK answers
// are logged where they arrive; the wrapper's own fields change only on the game thread.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/FullScreenAd.h"
#include "engine/core/Component.h"

class AdmobInter : public engine::ComponentOf<AdmobInter> {
 public:
  AdmobInter();

  void LoadInterstitialAd();
  void ShowAd();

  const std::string& AdUnitId() const { return _adUnitId; }
  const std::shared_ptr<engine::FullScreenAd>& InterstitialAd() const { return interstitialAd; }

 protected:
  void OnStart() override;

 private:
  void RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad);

  std::string _adUnitId;
  std::shared_ptr<engine::FullScreenAd> interstitialAd;
};
