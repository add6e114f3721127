/*
 * Sends each line to up to three sinks under one mutex: standard error, an appended file and an
 * in-memory capture. Info and Error both go through Write, and SetFile swaps the file under the
 * same lock.
 */
#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {
namespace {

const char* Prefix(LogLevel level) { return level == LogLevel::Error ? "[error] " : "[info] "; }

void WriteLine(std::FILE* out, LogLevel level, std::string_view text) {
  std::fputs(Prefix(level), out);
  // Written by length, because a string_view need not end in a null character.
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);  // a crash right after an error line must not lose it
}

}  // namespace

Log::Log() = default;

Log::~Log() {
  if (file_ != nullptr) std::fclose(file_);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }

void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  const std::lock_guard lock(mutex_);
  if (toStderr_) WriteLine(stderr, level, text);
  if (file_ != nullptr) WriteLine(file_, level, text);
  if (capture_) {
    try {
      captured_.push_back(LogLine{level, std::string(text)});
    } catch (...) {
      // Out of memory: the line still reached the other sinks.
    }
  }
}

void Log::SetFile(const std::filesystem::path& path) {
  const std::lock_guard lock(mutex_);
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  // An empty path just turns file logging off, the old file being closed already.
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "a");
  if (file_ == nullptr) {
    // Saved first, since building the message may overwrite errno.
    const int error = errno;
    try {
      const std::string message = "log: cannot open " + path.string() + " for appending (" +
                                  std::strerror(error) + "); not logging to a file";
      WriteLine(stderr, LogLevel::Error, message);
      // Captured directly: calling Write here would lock the mutex this thread already holds.
      if (capture_) captured_.push_back(LogLine{LogLevel::Error, message});
    } catch (...) {
    }
  }
}

std::vector<LogLine> Log::TakeCaptured() {
  const std::lock_guard lock(mutex_);
  return std::exchange(captured_, {});
}

}  // namespace engine
