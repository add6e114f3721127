#include "game/ads/AdmobReward.h"

#include <charconv>

#include "game/ads/AdSettings.h"
#include "game/ads/AdThreadLink.h"

namespace {
// Shortest text that reads back as the same double: 10 -> "10", 2.5 -> "2.5".
std::string AmountText(double amount) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, amount);
  return std::string(text, result.ptr);
}
}  // namespace

AdmobReward::AdmobReward() : _adUnitId(adsettings::kRewardedUnitId) {}

void AdmobReward::OnStart() { LoadRewardedAd(); }

void AdmobReward::LoadRewardedAd() {
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  GetEngine().GetLog().Info("Loading the rewarded ad.");
  engine::AdLoad load;
  load.format = engine::AdFormat::Rewarded;
  load.unitId = _adUnitId;
  const AdThreadLink<AdmobReward> link(*this);
  GetEngine().Ads().Load(load, [link](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
    if (error || !ad) {
      link.Error("Rewarded ad failed to load an ad with error : " + (error ? error->message : std::string()));
      return;
    }
    link.Info("Rewarded ad loaded with response : " + ad->ResponseInfo());
    link.OnGameThread([ad](AdmobReward& self) {
      self.rewardedAd = ad;
      self.RegisterEventHandlers(ad);
    });
  });
}

void AdmobReward::ShowRewardedAd(std::function<void()> complete, std::function<void()> fail) {
  this->complete = std::move(complete);
  this->fail = std::move(fail);
  if (!rewardedAd || !rewardedAd->CanShow()) return;
  const AdThreadLink<AdmobReward> link(*this);
  rewardedAd->Show([link](const engine::AdReward& reward) {
    link.Info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + AmountText(reward.amount) + ".");
    link.OnGameThread([](AdmobReward& self) {
      // A copy: the callback may ask for the next ad and replace itself.
      if (auto done = self.complete) done();
    });
  });
}

void AdmobReward::RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad) {
  const AdThreadLink<AdmobReward> link(*this);
  engine::AdEvents events;
  events.paid = [link](const engine::AdValue& value) { link.Info("Rewarded ad paid " + PaidText(value) + "."); };
  events.impression = [link] { link.Info("Rewarded ad recorded an impression."); };
  events.clicked = [link] { link.Info("Rewarded ad was clicked."); };
  events.opened = [link] { link.Info("Rewarded ad full screen content opened."); };
  events.closed = [link] {
    link.Info("Rewarded ad full screen content closed.");
    link.OnGameThread([](AdmobReward& self) { self.LoadRewardedAd(); });
  };
  events.failedToOpen = [link](const engine::AdError& error) {
    link.Error("Rewarded ad failed to open full screen content with error : " + error.message);
    link.OnGameThread([](AdmobReward& self) {
      self.LoadRewardedAd();
      if (auto failed = self.fail) failed();
    });
  };
  ad->SetEvents(std::move(events));
}
