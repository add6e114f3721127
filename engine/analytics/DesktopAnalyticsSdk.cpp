/*
 * Turns each analytics event into a line of JSON and appends it to a file that is opened at the
 * first event. The line is built before mutex_ is taken; opening, rotating, writing and the file's
 * size are handled under it. A failed open or write leaves file_ null, so the next event tries to
 * open again. Dependency checks run apart from this, on a worker thread that touches none of the
 * file state.
 */
#include "engine/analytics/DesktopAnalyticsSdk.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace engine {
namespace {

// ISO 8601 in UTC with milliseconds: 2026-12-24T16:15:37.123Z
std::string IsoTime(WallClock::TimePoint t) {
  using namespace std::chrono;
  // C++ division rounds towards zero, so times before 1970 need a floor: ms = -1 gives second -1
  // and millisecond 999, which prints as 23:59:59.999 and not as a negative fraction.
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
  const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", millis);
  return text;
}

}  // namespace

DesktopAnalyticsSdk::DesktopAnalyticsSdk(std::optional<std::filesystem::path> folder, Log& log,
                                         const WallClock& clock, size_t rotateBytes)
    : folder_(std::move(folder)), log_(log), clock_(clock), rotateBytes_(rotateBytes) {}

DesktopAnalyticsSdk::~DesktopAnalyticsSdk() {
  // A std::thread that is still joinable when destroyed ends the program, so this waits for the
  // last callback to return.
  if (checker_.joinable()) checker_.join();
  if (file_ != nullptr) std::fclose(file_);
}

void DesktopAnalyticsSdk::CheckDependencies(CheckDone done) {
  if (!done) return;
  // The previous check answered long ago; one worker at a time is plenty.
  if (checker_.joinable()) checker_.join();
  checker_ = std::thread([done = std::move(done)] { done(DependencyStatus::Available); });
}

void DesktopAnalyticsSdk::FailLocked(const std::string& what, int error) {
  // The flag is never cleared, so one object logs its first failure and stays quiet about later
  // ones.
  if (failureReported_) return;
  failureReported_ = true;
  log_.Error("analytics: " + what + " (" + std::strerror(error) + "); events are not kept");
}

bool DesktopAnalyticsSdk::OpenLocked() {
  if (file_ != nullptr) return true;
  std::error_code ec;
  std::filesystem::create_directories(*folder_, ec);
  const std::filesystem::path path = *folder_ / kFileName;
  file_ = std::fopen(path.c_str(), "a");
  if (file_ == nullptr) {
    FailLocked("cannot open " + path.string() + " for appending", errno);
    return false;
  }
  // size_ must count what earlier runs left in the file, or the limit would apply only to this
  // run's bytes.
  std::fseek(file_, 0, SEEK_END);
  const long end = std::ftell(file_);
  size_ = end > 0 ? static_cast<size_t>(end) : 0;
  return true;
}

void DesktopAnalyticsSdk::LogEvent(std::string_view name, std::optional<EventParameter> parameter) {
  if (!folder_) return;
  // An explicit object makes an event without a parameter print {} instead of null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  if (parameter) params[parameter->name] = parameter->value;
  // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
  // throw. Newlines inside strings are escaped, so an event stays on one line.
  const std::string line = nlohmann::ordered_json{{"time", IsoTime(clock_.Now())}, {"name", std::string(name)}, {"params", params}}
                               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                           "\n";

  const std::lock_guard lock(mutex_);
  if (!OpenLocked()) return;
  // With a limit of 100, a file of 90 and a line of 20 rotates first, while 80 and 20 still fit.
  // An empty file takes a line of any length, since rotating it would gain nothing.
  if (size_ > 0 && size_ + line.size() > rotateBytes_) {
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::rename(*folder_ / kFileName, *folder_ / kOldFileName, ec);
    if (ec) FailLocked("cannot move " + (*folder_ / kFileName).string() + " aside", ec.value());
    if (!OpenLocked()) return;
  }
  // fwrite may only fill the buffer, so a full disk can first show up in fflush; both results
  // count.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    FailLocked("cannot write " + (*folder_ / kFileName).string(), errno);
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  size_ += line.size();
}

}  // namespace engine
