/*
 * Stores what the game asks for and holds its callbacks until a test answers them. Initialize,
 * Load and SubscribeAppState put callbacks away under the mutex; FinishInitialize, AnswerLoad,
 * FailLoad and ReportAppState take or copy them out under it and run them once it is released.
 * That order matters because std::mutex is not recursive: a handler that calls back into the
 * double would otherwise deadlock. Each banner and ad guards its own record with a mutex of its
 * own.
 */
#include "engine/ads/AdsSdkDouble.h"

#include <algorithm>

namespace engine {

std::string AdsSdkDouble::Banner::ResponseInfo() const {
  const std::lock_guard lock(mutex_);
  return responseInfo_;
}

void AdsSdkDouble::Banner::SetResponseInfo(std::string text) {
  const std::lock_guard lock(mutex_);
  responseInfo_ = std::move(text);
}

void AdsSdkDouble::Banner::Load(const AdRequest& request) {
  const std::lock_guard lock(mutex_);
  requests_.push_back(request);
}

std::vector<AdRequest> AdsSdkDouble::Banner::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void AdsSdkDouble::Ad::Show(RewardHandler onReward) {
  {
    const std::lock_guard lock(mutex_);
    onReward_ = std::move(onReward);
  }
  // Counted after the handler is stored, so a test thread that sees the count rise also finds the
  // handler of that show.
  ++shows;
}

bool AdsSdkDouble::Ad::EarnReward(const AdReward& reward) const {
  RewardHandler handler;
  {
    const std::lock_guard lock(mutex_);
    // Copied rather than moved, so the reward can be reported more than once for one show.
    handler = onReward_;
  }
  if (!handler) return false;
  handler(reward);
  return true;
}

int AdsSdkDouble::InitializeCalls() const {
  const std::lock_guard lock(mutex_);
  return initializeCalls_;
}

std::vector<AdLoad> AdsSdkDouble::Loads() const {
  const std::lock_guard lock(mutex_);
  return loads_;
}

int AdsSdkDouble::LoadCount(AdFormat format) const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(loads_.begin(), loads_.end(), [format](const AdLoad& l) { return l.format == format; }));
}

std::vector<std::shared_ptr<AdsSdkDouble::Banner>> AdsSdkDouble::Banners() const {
  const std::lock_guard lock(mutex_);
  return banners_;
}

int AdsSdkDouble::AppStateListeners() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(listeners_.size());
}

void AdsSdkDouble::FinishInitialize() {
  std::vector<std::function<void()>> done;
  {
    const std::lock_guard lock(mutex_);
    // The swap empties the list, so each callback runs once; an Initialize made from inside one
    // waits for the next finish.
    done.swap(initializeDone_);
  }
  for (auto& fn : done) fn();
}

bool AdsSdkDouble::TakePending(AdFormat format, Pending& out) {
  const std::lock_guard lock(mutex_);
  // Loads are queued at the back, so the first match is the oldest of its format. Requests of
  // other formats keep their places.
  auto it = std::find_if(pending_.begin(), pending_.end(), [format](const Pending& p) { return p.load.format == format; });
  if (it == pending_.end()) return false;
  out = std::move(*it);
  pending_.erase(it);
  return true;
}

std::shared_ptr<AdsSdkDouble::Ad> AdsSdkDouble::AnswerLoad(AdFormat format, std::string responseInfo) {
  Pending pending;
  if (!TakePending(format, pending)) return nullptr;
  auto ad = std::make_shared<Ad>(pending.load, std::move(responseInfo));
  pending.done(ad, std::nullopt);
  // The test gets the same object the game was handed, so it can raise events on it.
  return ad;
}

bool AdsSdkDouble::FailLoad(AdFormat format, std::string message) {
  Pending pending;
  if (!TakePending(format, pending)) return false;
  pending.done(nullptr, AdError{std::move(message)});
  return true;
}

void AdsSdkDouble::ReportAppState(AppState state) {
  std::vector<AppStateListener> now;
  {
    const std::lock_guard lock(mutex_);
    // Works on a copy, so a listener removed by an earlier one during this report still hears it,
    // and one added meanwhile waits for the next.
    for (const auto& [id, listener] : listeners_) now.push_back(listener);
  }
  for (const AppStateListener& listener : now) listener(state);
}

void AdsSdkDouble::Initialize(std::function<void()> done) {
  const std::lock_guard lock(mutex_);
  // Counts the call even when `done` is empty.
  ++initializeCalls_;
  if (done) initializeDone_.push_back(std::move(done));
}

std::shared_ptr<BannerView> AdsSdkDouble::CreateBanner(const std::string& unitId, BannerSize size,
                                                      BannerPosition position) {
  auto banner = std::make_shared<Banner>(unitId, size, position);
  const std::lock_guard lock(mutex_);
  banners_.push_back(banner);
  return banner;
}

void AdsSdkDouble::Load(const AdLoad& load, LoadDone done) {
  const std::lock_guard lock(mutex_);
  loads_.push_back(load);
  // An answer removes the entry from `pending_` only; `loads_` stays the full history that
  // LoadCount counts.
  pending_.push_back(Pending{load, std::move(done)});
}

int AdsSdkDouble::SubscribeAppState(AppStateListener listener) {
  const std::lock_guard lock(mutex_);
  // Ids rise from 1 and are not reused, so an old id can't end a newer subscription.
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void AdsSdkDouble::UnsubscribeAppState(int id) {
  const std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

}  // namespace engine
