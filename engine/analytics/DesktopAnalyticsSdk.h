// Analytics on the desktop: each event becomes one JSON line, {"time":…,"name":…,"params":{…}},
// appended to analytics.jsonl in the data folder and flushed at once, so anyone can read what the
// game reports. Past the size limit the file moves to analytics.jsonl.1 (one old file is kept).
// A folder that cannot be written costs one error line; the game never stops for it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/analytics/AnalyticsSdk.h"

namespace engine {

class Log;
class WallClock;

class DesktopAnalyticsSdk : public AnalyticsSdk {
 public:
  static constexpr size_t kRotateBytes = 1024 * 1024;
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kOldFileName = "analytics.jsonl.1";

  // No folder: events go nowhere. `log` and `clock` must outlive this object.
  DesktopAnalyticsSdk(std::optional<std::filesystem::path> folder, Log& log, const WallClock& clock,
                      size_t rotateBytes = kRotateBytes);
  ~DesktopAnalyticsSdk() override;

  // Nothing to resolve here: answers Available from a worker thread, as a real check would.
  void CheckDependencies(CheckDone done) override;
  std::shared_ptr<AnalyticsApp> DefaultApp() override { return app_; }
  void LogEvent(std::string_view name, std::optional<EventParameter> parameter = std::nullopt) override;

 private:
  bool OpenLocked();
  void FailLocked(const std::string& what, int error);

  std::optional<std::filesystem::path> folder_;
  Log& log_;
  const WallClock& clock_;
  const size_t rotateBytes_;
  std::shared_ptr<AnalyticsApp> app_ = std::make_shared<AnalyticsApp>(AnalyticsApp{"default"});

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  size_t size_ = 0;
  bool failureReported_ = false;
  std::thread checker_;
};

}  // namespace engine
