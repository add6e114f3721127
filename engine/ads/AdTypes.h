// Plain values that pass between the game's ad wrappers and an ads SDK: what is asked for, what
// comes back and the events an ad raises. No behaviour here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class AdFormat { Interstitial, Rewarded, AppOpen };
enum class AdOrientation { Portrait, Landscape };
enum class BannerPosition { Bottom, Top };

struct BannerSize {
  int width = 320;
  int height = 50;
};

struct AdRequest {
  std::optional<std::string> keyword;
};

// One full-screen ad asked of the SDK. The orientation matters to app-open ads only.
struct AdLoad {
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  AdRequest request;
  AdOrientation orientation = AdOrientation::Portrait;
};

struct AdError {
  std::string message;
};

// What an impression earned, as the network reports it.
struct AdValue {
  int64_t amount = 0;
  std::string currencyCode;
};

struct AdReward {
  std::string type;
  double amount = 0.0;
};

// Handlers an ad or a banner view raises; any may be empty. The SDK may raise them on a thread of
// its own, so a handler must not touch game state directly.
struct AdEvents {
  std::function<void()> loaded;                      // banner views
  std::function<void(const AdError&)> failedToLoad;  // banner views
  std::function<void(const AdValue&)> paid;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> opened;  // full-screen content opened (presented)
  std::function<void()> closed;  // full-screen content closed (dismissed)
  std::function<void(const AdError&)> failedToOpen;
};

}  // namespace engine
