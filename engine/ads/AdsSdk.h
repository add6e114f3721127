// The mobile ads SDK as the game sees it: start-up, banner views, full-screen ads and the
// app-state notifier. Every answer and event may come on a thread of the SDK and never comes
// inside the call that asked for it; whoever listens hands game work to the frame queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/core/AppState.h"

namespace engine {

class AdsSdk {
 public:
  // Exactly one of the two is set: an ad, or the reason there is none.
  using LoadDone = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;
  using AppStateListener = std::function<void(AppState)>;

  virtual ~AdsSdk() = default;

  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                                   BannerPosition position) = 0;
  virtual void Load(const AdLoad& load, LoadDone done) = 0;

  // Background / foreground reports; the returned id ends the subscription.
  virtual int SubscribeAppState(AppStateListener listener) = 0;
  virtual void UnsubscribeAppState(int id) = 0;
};

}  // namespace engine
