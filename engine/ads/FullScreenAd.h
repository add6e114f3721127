// A loaded full-screen ad (interstitial, rewarded or app-open). Show() covers the screen until the
// closed event; a rewarded ad reports the reward through the handler given to Show(), which,
// like every event, may run on the SDK's own thread.
#pragma once

#include <functional>

#include "engine/ads/AdObject.h"

namespace engine {

class FullScreenAd : public AdObject {
 public:
  using RewardHandler = std::function<void(const AdReward&)>;

  virtual bool CanShow() const = 0;
  virtual void Show(RewardHandler onReward = {}) = 0;
};

}  // namespace engine
