// StandInControl: drives the native SDK stand-in (our Java, in trinket-native-standin.jar) over a
// Java bridge: sets what its getters answer, arms a failure, makes it report ad results and reads
// back the calls it received. For tests and trinket-sim only; the game never sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace standin {

class StandInControl {
 public:
  static constexpr const char* CLASS_NAME = "trinket.standin.StandIn";
  static const char* JarName() { return "trinket-native-standin.jar"; }

  explicit StandInControl(engine::JavaBridge& bridge) : bridge_(&bridge) {}

  void Reset();
  void SetChannel(int value);
  void SetServiceEmail(std::optional<std::string> value);
  void SetScreenSize(std::optional<std::string> value);
  void SetRemoteData(std::string_view key, std::optional<std::string> value);
  // The next call of `method` raises a Java exception.
  void ThrowNext(std::string_view method);
  bool HasCallback();
  // To the last callback, on this thread; throws engine::JavaError when there is none.
  void Report(int code);
  // Each code in turn from a Java thread of the stand-in's, which ends before this returns.
  void ReportFromThread(const std::vector<int>& codes);
  std::vector<std::string> Calls();

 private:
  engine::JavaBridge* bridge_;
};

}  // namespace standin
