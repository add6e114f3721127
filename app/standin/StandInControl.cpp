#include "app/standin/StandInControl.h"

namespace standin {

void StandInControl::Reset() { bridge_->CallStaticVoid(CLASS_NAME, "reset"); }
void StandInControl::SetChannel(int value) { bridge_->CallStaticVoid(CLASS_NAME, "setChannel", {value}); }

void StandInControl::SetServiceEmail(std::optional<std::string> value) {
  bridge_->CallStaticVoid(CLASS_NAME, "setServiceEmail", {std::move(value)});
}

void StandInControl::SetScreenSize(std::optional<std::string> value) {
  bridge_->CallStaticVoid(CLASS_NAME, "setScreenSize", {std::move(value)});
}

void StandInControl::SetRemoteData(std::string_view key, std::optional<std::string> value) {
  // The key is always present, while the value may be nullopt.
  bridge_->CallStaticVoid(CLASS_NAME, "setRemoteData", {std::optional<std::string>(std::string(key)), std::move(value)});
}

void StandInControl::ThrowNext(std::string_view method) {
  bridge_->CallStaticVoid(CLASS_NAME, "throwNext", {std::optional<std::string>(std::string(method))});
}

bool StandInControl::HasCallback() { return bridge_->CallStaticInt(CLASS_NAME, "hasCallback") != 0; }
void StandInControl::Report(int code) { bridge_->CallStaticVoid(CLASS_NAME, "report", {code}); }

void StandInControl::ReportFromThread(const std::vector<int>& codes) {
  std::string list;
  // The comma goes before all but the first code: {3, 1} becomes "3,1".
  for (size_t i = 0; i < codes.size(); ++i) list += (i ? "," : "") + std::to_string(codes[i]);
  bridge_->CallStaticVoid(CLASS_NAME, "reportFromThread", {std::optional<std::string>(list)});
}

// "a\nb\n" gives "a" and "b": a final line break adds no empty entry, but an empty line in the
// middle does. No answer gives an empty list.
std::vector<std::string> StandInControl::Calls() {
  const std::string all = bridge_->CallStaticString(CLASS_NAME, "calls").value_or("");
  std::vector<std::string> calls;
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find('\n', start);
    calls.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return calls;
}

}  // namespace standin
