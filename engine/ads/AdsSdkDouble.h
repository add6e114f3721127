// A stand-in ads SDK for tests: it records every call and lets the test play the SDK's side
// (finish start-up, answer loads, raise an ad's events, report app states), from the game thread
// or from a thread of its own. Every member is safe to call from any thread.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/ads/AdsSdk.h"

namespace engine {

class AdsSdkDouble : public AdsSdk {
 public:
  class Banner : public BannerView {
   public:
    Banner(std::string unitId, BannerSize size, BannerPosition position)
        : unitId(std::move(unitId)), size(size), position(position) {}
    const std::string unitId;
    const BannerSize size;
    const BannerPosition position;

    std::string ResponseInfo() const override;
    void Destroy() override { destroyed = true; }
    void Load(const AdRequest& request) override;

    void SetResponseInfo(std::string text);
    std::vector<AdRequest> Requests() const;
    std::atomic<bool> destroyed = false;

   private:
    mutable std::mutex mutex_;
    std::string responseInfo_;
    std::vector<AdRequest> requests_;
  };

  class Ad : public FullScreenAd {
   public:
    Ad(AdLoad load, std::string responseInfo) : load(std::move(load)), responseInfo_(std::move(responseInfo)) {}
    const AdLoad load;

    std::string ResponseInfo() const override { return responseInfo_; }
    void Destroy() override { destroyed = true; }
    bool CanShow() const override { return canShow && !destroyed; }
    void Show(RewardHandler onReward) override;

    // The reward report of the last Show(); false when that show gave no handler.
    bool EarnReward(const AdReward& reward) const;

    std::atomic<bool> canShow = true;
    std::atomic<bool> destroyed = false;
    std::atomic<int> shows = 0;

   private:
    const std::string responseInfo_;
    mutable std::mutex mutex_;
    RewardHandler onReward_;
  };

  // Game-side calls, as recorded.
  int InitializeCalls() const;
  std::vector<AdLoad> Loads() const;
  int LoadCount(AdFormat format) const;
  std::vector<std::shared_ptr<Banner>> Banners() const;
  int AppStateListeners() const;

  // The SDK's side. Each runs the game's handlers on the calling thread.
  void FinishInitialize();
  // Answer the oldest unanswered load of `format`; false when there is none.
  std::shared_ptr<Ad> AnswerLoad(AdFormat format, std::string responseInfo = {});
  bool FailLoad(AdFormat format, std::string message);
  void ReportAppState(AppState state);

  void Initialize(std::function<void()> done) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                           BannerPosition position) override;
  void Load(const AdLoad& load, LoadDone done) override;
  int SubscribeAppState(AppStateListener listener) override;
  void UnsubscribeAppState(int id) override;

 private:
  struct Pending {
    AdLoad load;
    LoadDone done;
  };
  bool TakePending(AdFormat format, Pending& out);

  mutable std::mutex mutex_;
  int initializeCalls_ = 0;
  std::vector<std::function<void()>> initializeDone_;
  std::vector<AdLoad> loads_;
  std::deque<Pending> pending_;
  std::vector<std::shared_ptr<Banner>> banners_;
  int nextListener_ = 1;
  std::map<int, AppStateListener> listeners_;
};

}  // namespace engine
