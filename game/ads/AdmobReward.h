// AdmobReward: keeps one rewarded ad of the ads SDK loaded (first request when it starts, a fresh
// one after each close or failure to open) and shows it on request with two callbacks. The
// callbacks and every change of the wrapper's fields run on the game thread, never on the SDK's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ads/FullScreenAd.h"
#include "engine/core/Component.h"

class AdmobReward : public engine::ComponentOf<AdmobReward> {
 public:
  AdmobReward();

  std::function<void()> complete;
  std::function<void()> fail;

  void LoadRewardedAd();
  void ShowRewardedAd(std::function<void()> complete, std::function<void()> fail);

  const std::string& AdUnitId() const { return _adUnitId; }
  const std::shared_ptr<engine::FullScreenAd>& RewardedAd() const { return rewardedAd; }

 protected:
  void OnStart() override;

 private:
  void RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad);

  std::string _adUnitId;
  std::shared_ptr<engine::FullScreenAd> rewardedAd;
};
