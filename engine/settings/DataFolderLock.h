// One owner per data folder: an advisory lock on a file in the folder, held for as long as this
// object lives. The kernel drops it when the process dies, so a killed game never leaves a stale
// lock behind. Never blocks waiting for another owner.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  // Creates the folder if needed and takes its lock; none (with the reason in `why`) when another
  // process holds it or the lock file cannot be opened.
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& why);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  static constexpr const char* kFileName = "trinket.lock";

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
