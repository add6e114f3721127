/*
 * Puts a platform or channel test in front of the Java calls and turns the string answers into
 * typed values. An ad request that passes its test hands Java a NativeCallback proxy holding the
 * caller's callback; one that fails it reports ERROR through that callback at once. Remote
 * switches share one query helper, and each overload then applies its own parsing and its own rule
 * for null.
 */
#include "game/bridge/Sdk.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/ParseNumber.h"
#include "engine/runtime/Engine.h"
#include "game/bridge/NativeCallback.h"

namespace VEXA {

namespace {

bool OnAndroid(engine::Engine& engine) { return engine.GetPlatform().IsAndroid(); }

// The result is a view into the caller's characters, so it must not outlive them. Text that is all
// white space gives an empty view.
std::string_view Trimmed(std::string_view text) {
  // std::isspace is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the cast.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal 32-bit integer, sign allowed, white space around it allowed.
std::optional<int32_t> ReadInt(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // With the plus gone, "+-5" would read as -5, so a second sign is refused here.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  return engine::ParseNumber<int32_t>(text);
}

// Accepts just the two words, in any letter case and with white space around them: " TRUE " is
// true, while "1" or "yes" gives nullopt.
std::optional<bool> ReadBool(std::string_view text) {
  text = Trimmed(text);
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

// Runs the callback before the requesting method returns, so callers must be ready for an
// immediate answer. Calling an empty std::function would throw, hence the test.
void ReportError(const Sdk::Callback& callback) {
  if (callback) callback(AdState::ERROR);
}

// Asks the native side for a remote switch and logs what it said.
std::optional<std::string> AskRemote(engine::Engine& engine, RemoteDataKey key) {
  const std::string name(RemoteDataKeyName(key));
  auto data = engine.Java().CallStaticString(Sdk::CLASS_NAME, "getRemoteData", {std::optional<std::string>(name)});
  // Null and empty answers look the same in the log; the returned optional still tells them apart.
  engine.GetLog().Info("VEXA_GAME getRemoteData key: " + name + ", data: " + data.value_or(""));
  return data;
}

}  // namespace

void Sdk::CallWithProxy(engine::Engine& engine, const char* method, Callback callback) {
  auto proxy = std::make_shared<NativeCallback>(engine.Queue());
  // The callback is stored before the Java call, so the proxy is complete by the time the native
  // side receives it.
  proxy->callbackAction = std::move(callback);
  engine.Java().CallStaticVoid(CLASS_NAME, method, {std::shared_ptr<engine::JavaProxy>(proxy)});
}

void Sdk::showVideo(engine::Engine& engine, Callback callback) {
  // Tests the platform alone, so on Android the request goes out even when the channel is NO.
  if (!OnAndroid(engine)) return ReportError(callback);
  CallWithProxy(engine, "showVideo", std::move(callback));
}

void Sdk::showBanner(engine::Engine& engine, Callback callback) {
  // On Android this test is itself a Java call. It covers both being off Android and an
  // unrecognised channel number, so either one ends in ERROR.
  if (getChannel(engine) == Channel::NO) {
    engine.GetLog().Info("VEXA_GAME 展示Banner");
    return ReportError(callback);
  }
  CallWithProxy(engine, "showBanner", std::move(callback));
}

void Sdk::hideBanner(engine::Engine& engine) {
  if (!OnAndroid(engine)) return engine.GetLog().Info("VEXA_GAME 隐藏Banner");
  engine.Java().CallStaticVoid(CLASS_NAME, "hideBanner");
}

void Sdk::showInter(engine::Engine& engine, Callback callback) {
  if (getChannel(engine) == Channel::NO) {
    engine.GetLog().Info("VEXA_GAME 展示插屏");
    return ReportError(callback);
  }
  CallWithProxy(engine, "showInter", std::move(callback));
}

void Sdk::hideInter(engine::Engine& engine) {
  if (!OnAndroid(engine)) return engine.GetLog().Info("VEXA_GAME 隐藏插屏");
  engine.Java().CallStaticVoid(CLASS_NAME, "hideInter");
}

void Sdk::showInterVideo(engine::Engine& engine, Callback callback) {
  if (getChannel(engine) == Channel::NO) return ReportError(callback);
  CallWithProxy(engine, "showInterVideo", std::move(callback));
}

void Sdk::showInner(engine::Engine& engine, int32_t left, int32_t top, int32_t width, int32_t height,
                    Callback callback) {
  if (getChannel(engine) == Channel::NO) {
    engine.GetLog().Info("VEXA_GAME 展示大图");
    return ReportError(callback);
  }
  // Builds its own proxy because CallWithProxy passes nothing but the proxy, while this Java
  // method takes the four integers ahead of it.
  auto proxy = std::make_shared<NativeCallback>(engine.Queue());
  proxy->callbackAction = std::move(callback);
  engine.Java().CallStaticVoid(CLASS_NAME, "showTempInner",
                               {left, top, width, height, std::shared_ptr<engine::JavaProxy>(proxy)});
}

void Sdk::hideInner(engine::Engine& engine) {
  if (!OnAndroid(engine)) return engine.GetLog().Info("VEXA_GAME 隐藏大图");
  engine.Java().CallStaticVoid(CLASS_NAME, "hideTempInner");
}

void Sdk::showPrivacy(engine::Engine& engine) {
  if (OnAndroid(engine)) engine.Java().CallStaticVoid(CLASS_NAME, "showPrivacy");
}

void Sdk::showMoreGame(engine::Engine& engine) {
  if (OnAndroid(engine)) engine.Java().CallStaticVoid(CLASS_NAME, "jumpLeisureSubject");
}

Channel Sdk::getChannel(engine::Engine& engine) {
  if (!OnAndroid(engine)) return Channel::NO;
  const int32_t v = engine.Java().CallStaticInt(CLASS_NAME, "getChannel");
  // The range is checked before the cast so that no unlisted value becomes a Channel: 2 is cast,
  // while 0, 4 or -1 gives NO.
  return v >= 1 && v <= 3 ? static_cast<Channel>(v) : Channel::NO;
}

std::string Sdk::getServiceEmail(engine::Engine& engine) {
  if (!OnAndroid(engine)) return {};
  return engine.Java().CallStaticString(CLASS_NAME, "getServiceEmail").value_or("");
}

Size Sdk::getScreenSize(engine::Engine& engine) {
  const engine::ScreenSize& screen = engine.GetPlatform().screen;
  Size size(screen.width, screen.height);
  if (!OnAndroid(engine)) return size;
  const auto answer = engine.Java().CallStaticString(CLASS_NAME, "getScreenSize");
  if (!answer || answer->empty()) return size;
  // "<width>x<height>"; pieces after the second are ignored. Anything else keeps the engine's size.
  const std::string_view text(*answer);
  const size_t first = text.find('x');
  if (first == std::string_view::npos) return size;
  const std::string_view rest = text.substr(first + 1);
  const auto width = ReadInt(text.substr(0, first));
  // When there is no second 'x', find returns npos and substr keeps the whole rest. "1080x2400x3"
  // splits at index 4, leaving "2400x3", and gives 1080 by 2400.
  const auto height = ReadInt(rest.substr(0, rest.find('x')));
  // Both halves must parse; a good width is never paired with the engine's height.
  if (!width || !height) return size;
  return Size(*width, *height);
}

bool Sdk::isNumber(const std::optional<std::string>& text) { return !text || ReadInt(*text).has_value(); }

// A number is tried first, then a word: "2" gives true, "0" false, "False" false, and other text
// the default. A null answer counts as 0 and so gives false whatever the default is; the default
// also serves off Android.
bool Sdk::getRemoteData(engine::Engine& engine, RemoteDataKey key, bool defaultValue) {
  if (!OnAndroid(engine)) return defaultValue;
  const auto data = AskRemote(engine, key);
  if (isNumber(data)) return data ? *ReadInt(*data) != 0 : false;
  // Null passes isNumber, so data holds text whenever this line is reached.
  return ReadBool(*data).value_or(defaultValue);
}

// Unlike the bool overload, a null answer gives the default here, as does text that is no integer,
// such as "true".
int32_t Sdk::getRemoteData(engine::Engine& engine, RemoteDataKey key, int32_t defaultValue) {
  if (!OnAndroid(engine)) return defaultValue;
  const auto data = AskRemote(engine, key);
  if (!data) return defaultValue;
  return ReadInt(*data).value_or(defaultValue);
}

std::optional<std::string> Sdk::getRemoteData(engine::Engine& engine, RemoteDataKey key,
                                              std::optional<std::string> defaultValue) {
  if (!OnAndroid(engine)) return defaultValue;
  // The default serves off Android only; on Android the answer is returned as it came, null or
  // empty included.
  return AskRemote(engine, key);
}

// Without this overload a string literal would pick the bool one, since pointer to bool is a
// standard conversion and beats the user-defined one to optional. A null pointer becomes nullopt
// because std::string cannot be built from it.
std::optional<std::string> Sdk::getRemoteData(engine::Engine& engine, RemoteDataKey key, const char* defaultValue) {
  return getRemoteData(engine, key, defaultValue ? std::optional<std::string>(defaultValue) : std::nullopt);
}

}  // namespace VEXA
