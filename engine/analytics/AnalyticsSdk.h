// The analytics SDK as the game sees it: a dependency check that answers later with a status, the
// default app object, and named events with at most one named integer parameter. The check's
// answer may come on a worker thread; events may be sent from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DependencyStatus { Available, Missing, OutOfDate, Disabled, Unknown };

constexpr const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::OutOfDate: return "OutOfDate";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::Unknown: break;
  }
  return "Unknown";
}

struct EventParameter {
  std::string name;
  int32_t value = 0;
};

// The SDK's handle on this app; the game only keeps it.
struct AnalyticsApp {
  std::string name;
};

class AnalyticsSdk {
 public:
  using CheckDone = std::function<void(DependencyStatus)>;

  virtual ~AnalyticsSdk() = default;

  // Checks and fixes what it can; `done` runs later, possibly on another thread, never inside.
  virtual void CheckDependencies(CheckDone done) = 0;
  virtual std::shared_ptr<AnalyticsApp> DefaultApp() = 0;
  virtual void LogEvent(std::string_view name, std::optional<EventParameter> parameter = std::nullopt) = 0;
};

}  // namespace engine
