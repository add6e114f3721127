// Sdk: the game's one way to the publisher's native SDK. On Android each operation makes one
// static call by name on the SDK's Java class through the engine's Java bridge; anywhere else it
// makes none and gives a fixed local answer, so the game runs without the native side. Ad results
// come back later through a NativeCallback, on the game thread. Keeps no state between calls.
// A native failure (a Java exception, a missing method) reaches the caller as engine::JavaError.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/bridge/AdState.h"
#include "game/bridge/Channel.h"
#include "game/bridge/RemoteDataKey.h"
#include "game/bridge/Size.h"

namespace engine {
class Engine;
}

namespace VEXA {

class Sdk {
 public:
  using Callback = std::function<void(AdState)>;  // may be empty

  static constexpr const char* CLASS_NAME = "com.vexa.mini_game.JSBridge";

  static void showVideo(engine::Engine& engine, Callback callback = {});
  static void showBanner(engine::Engine& engine, Callback callback = {});
  static void hideBanner(engine::Engine& engine);
  static void showInter(engine::Engine& engine, Callback callback = {});
  static void hideInter(engine::Engine& engine);
  static void showInterVideo(engine::Engine& engine, Callback callback = {});
  static void showInner(engine::Engine& engine, int32_t left, int32_t top, int32_t width, int32_t height,
                        Callback callback = {});
  static void hideInner(engine::Engine& engine);
  static void showPrivacy(engine::Engine& engine);
  static void showMoreGame(engine::Engine& engine);

  // Asks the native side every time; anything but MI, OPPO or VIVO is NO.
  static Channel getChannel(engine::Engine& engine);
  static std::string getServiceEmail(engine::Engine& engine);
  // The engine's screen size unless the native side answers "<width>x<height>".
  static Size getScreenSize(engine::Engine& engine);

  // Typed reads of a remote switch: the answer read as the default's type, else the default.
  static bool getRemoteData(engine::Engine& engine, RemoteDataKey key, bool defaultValue);
  static int32_t getRemoteData(engine::Engine& engine, RemoteDataKey key, int32_t defaultValue);
  // A null answer stays null.
  static std::optional<std::string> getRemoteData(engine::Engine& engine, RemoteDataKey key,
                                                  std::optional<std::string> defaultValue);
  static std::optional<std::string> getRemoteData(engine::Engine& engine, RemoteDataKey key, const char* defaultValue);

 private:
  // A decimal 32-bit integer with optional sign and surrounding white space; null counts as 0.
  static bool isNumber(const std::optional<std::string>& text);
  static void CallWithProxy(engine::Engine& engine, const char* method, Callback callback);
};

}  // namespace VEXA
