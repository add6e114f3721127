/*
 * Answers every request without a network by posting the callback to the frame queue, so that no
 * answer runs inside the call that asked. App-state listeners sit in a shared block that the
 * notifier's subscription reaches weakly.
 */
#include "engine/ads/DesktopAdsSdk.h"

#include <atomic>
#include <vector>

namespace engine {
namespace {

// Must be owned by a shared_ptr, as CreateBanner does: Load takes a weak handle to itself, which
// would be empty otherwise.
class NoNetworkBanner : public BannerView, public std::enable_shared_from_this<NoNetworkBanner> {
 public:
  explicit NoNetworkBanner(FrameQueue& queue) : queue_(queue) {}

  std::string ResponseInfo() const override { return {}; }
  void Destroy() override { destroyed_ = true; }
  void Load(const AdRequest&) override {
    std::weak_ptr<NoNetworkBanner> self = weak_from_this();
    queue_.Post([self] {
      auto banner = self.lock();
      // Checked when the post runs, since the banner may have been released or destroyed after
      // Load.
      if (banner && !banner->destroyed_)
        banner->Raise(&AdEvents::failedToLoad, AdError{DesktopAdsSdk::kNoNetwork});
    });
  }

 private:
  FrameQueue& queue_;
  std::atomic<bool> destroyed_ = false;
};

}  // namespace

DesktopAdsSdk::DesktopAdsSdk(FrameQueue& queue, AppStateNotifier& appStates) : queue_(queue) {
  std::weak_ptr<Listeners> weak = listeners_;
  appStates.Subscribe([weak](AppState state) {
    auto listeners = weak.lock();
    // The subscription is never withdrawn; once the SDK is gone it finds no listeners and does
    // nothing.
    if (!listeners) return;
    // A copy: a listener may subscribe or leave while being told.
    std::vector<AppStateListener> now;
    for (const auto& [id, listener] : listeners->byId) now.push_back(listener);
    for (const AppStateListener& listener : now) listener(state);
  });
}

void DesktopAdsSdk::Initialize(std::function<void()> done) {
  if (done) queue_.Post(std::move(done));
}

std::shared_ptr<BannerView> DesktopAdsSdk::CreateBanner(const std::string&, BannerSize, BannerPosition) {
  return std::make_shared<NoNetworkBanner>(queue_);
}

void DesktopAdsSdk::Load(const AdLoad&, LoadDone done) {
  if (!done) return;
  queue_.Post([done = std::move(done)] { done(nullptr, AdError{kNoNetwork}); });
}

int DesktopAdsSdk::SubscribeAppState(AppStateListener listener) {
  const int id = listeners_->nextId++;
  listeners_->byId.emplace(id, std::move(listener));
  return id;
}

void DesktopAdsSdk::UnsubscribeAppState(int id) { listeners_->byId.erase(id); }

}  // namespace engine
