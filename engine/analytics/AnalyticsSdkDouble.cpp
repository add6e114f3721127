/*
 * Records events and holds dependency-check callbacks until a test calls FinishChecks with the
 * status to report; one mutex guards both lists.
 */
#include "engine/analytics/AnalyticsSdkDouble.h"

namespace engine {

std::vector<AnalyticsSdkDouble::Event> AnalyticsSdkDouble::Events() const {
  const std::lock_guard lock(mutex_);
  return events_;
}

int AnalyticsSdkDouble::PendingChecks() const {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(checks_.size());
}

void AnalyticsSdkDouble::FinishChecks(DependencyStatus status) {
  std::vector<CheckDone> checks;
  {
    const std::lock_guard lock(mutex_);
    // Taken out under the lock and run outside it, so a callback may log events or start another
    // check, which waits for the next finish.
    checks.swap(checks_);
  }
  for (auto& done : checks) done(status);
}

void AnalyticsSdkDouble::CheckDependencies(CheckDone done) {
  const std::lock_guard lock(mutex_);
  if (done) checks_.push_back(std::move(done));
}

void AnalyticsSdkDouble::LogEvent(std::string_view name, std::optional<EventParameter> parameter) {
  const std::lock_guard lock(mutex_);
  events_.push_back(Event{std::string(name), std::move(parameter)});
}

}  // namespace engine
