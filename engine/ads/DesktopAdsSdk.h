// The ads SDK on a machine with no ad network: every load answers "no ad network on this
// platform" on the next frame (through the frame queue, never inside the call), so nothing is
// ever shown over the game. App states are the window's focus and minimise reports.
#pragma once

#include <map>
#include <memory>

#include "engine/ads/AdsSdk.h"
#include "engine/core/FrameQueue.h"

namespace engine {

class DesktopAdsSdk : public AdsSdk {
 public:
  static constexpr const char* kNoNetwork = "no ad network on this platform";

  DesktopAdsSdk(FrameQueue& queue, AppStateNotifier& appStates);

  void Initialize(std::function<void()> done) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                           BannerPosition position) override;
  void Load(const AdLoad& load, LoadDone done) override;
  int SubscribeAppState(AppStateListener listener) override;
  void UnsubscribeAppState(int id) override;

 private:
  struct Listeners {
    int nextId = 1;
    std::map<int, AppStateListener> byId;
  };

  FrameQueue& queue_;
  // Shared with the engine's notifier through a weak handle: the notifier outlives this SDK.
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace engine
