/*
 * Keeps a rewarded ad loaded and reports its outcome through stored callbacks. LoadRewardedAd
 * requests an ad and, on the game thread, stores it and attaches its handlers; ShowRewardedAd
 * stores both callbacks and shows the ad. An earned reward runs complete, a failure to open
 * reloads and then runs fail, and a close only reloads.
 */
#include "game/ads/AdmobReward.h"

#include <charconv>

#include "game/ads/AdSettings.h"
#include "game/ads/FullScreenAdSteps.h"

namespace {
const FullScreenAdLines kLines{
    "Loading the rewarded ad.",
    "Rewarded ad failed to load an ad with error : ",
    "Rewarded ad loaded with response : ",
    "Rewarded ad paid ",
    "Rewarded ad recorded an impression.",
    "Rewarded ad was clicked.",
    "Rewarded ad full screen content opened.",
    "Rewarded ad full screen content closed.",
    "Rewarded ad failed to open full screen content with error : ",
};

// Shortest text that reads back as the same double: 10 -> "10", 2.5 -> "2.5".
std::string AmountText(double amount) {
  // The longest such text has 24 characters, as in -1.7976931348623157e+308, so it fits; to_chars
  // writes no terminator, hence the end pointer below.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, amount);
  return std::string(text, result.ptr);
}
}  // namespace

AdmobReward::AdmobReward() : _adUnitId(adsettings::kRewardedUnitId) {}

void AdmobReward::OnStart() { LoadRewardedAd(); }

void AdmobReward::LoadRewardedAd() {
  engine::AdLoad load;
  load.format = engine::AdFormat::Rewarded;
  load.unitId = _adUnitId;
  // This call empties rewardedAd and only the callback fills it again, so it is null in between.
  RequestFullScreenAd(*this, rewardedAd, load, kLines, [](AdmobReward& self, std::shared_ptr<engine::FullScreenAd> ad) {
    self.rewardedAd = ad;
    self.RegisterEventHandlers(ad);
  });
}

void AdmobReward::ShowRewardedAd(std::function<void()> complete, std::function<void()> fail) {
  // this-> picks the members over the parameters of the same name. The pair is replaced even if no
  // ad can be shown.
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
  auto reload = [](AdmobReward& self) { self.LoadRewardedAd(); };
  // The new request goes out before `fail` runs.
  auto reloadThenFail = [](AdmobReward& self) {
    self.LoadRewardedAd();
    if (auto failed = self.fail) failed();
  };
  ad->SetEvents(FullScreenAdEvents(AdThreadLink<AdmobReward>(*this), kLines, reload, reloadThenFail));
}
