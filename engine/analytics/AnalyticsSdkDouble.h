// A stand-in analytics SDK for tests: records every event and every dependency check, and lets
// the test answer a check with any status, on the game thread or on a thread of its own.
#pragma once

#include <mutex>
#include <vector>

#include "engine/analytics/AnalyticsSdk.h"

namespace engine {

class AnalyticsSdkDouble : public AnalyticsSdk {
 public:
  struct Event {
    std::string name;
    std::optional<EventParameter> parameter;
  };

  std::vector<Event> Events() const;
  int PendingChecks() const;
  // Answers every check asked so far, on the calling thread.
  void FinishChecks(DependencyStatus status);

  void CheckDependencies(CheckDone done) override;
  std::shared_ptr<AnalyticsApp> DefaultApp() override { return app_; }
  void LogEvent(std::string_view name, std::optional<EventParameter> parameter = std::nullopt) override;

 private:
  const std::shared_ptr<AnalyticsApp> app_ = std::make_shared<AnalyticsApp>(AnalyticsApp{"test"});
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::vector<CheckDone> checks_;
};

}  // namespace engine
