// The debug log: information and error lines to standard error, a file and an optional capture.
// Never throws and never stops the game when a sink fails. Safe to call from any thread: an SDK's
// or the audio device's callback may log; lines from two threads never interleave.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text);
  void Error(std::string_view text);
  void Write(LogLevel level, std::string_view text);

  void SetStderr(bool on) { toStderr_ = on; }
  // Appends to the file; an unopenable path is reported once on standard error and ignored.
  void SetFile(const std::filesystem::path& path);
  // Keeps every line in memory until TakeCaptured(); for tests and trinket-sim.
  void SetCapture(bool on) { capture_ = on; }
  std::vector<LogLine> TakeCaptured();
  // Game thread only, while no other thread logs (tests read it between frames).
  const std::vector<LogLine>& Captured() const { return captured_; }

 private:
  std::mutex mutex_;
  bool toStderr_ = true;
  bool capture_ = false;
  std::FILE* file_ = nullptr;
  std::vector<LogLine> captured_;
};

}  // namespace engine
