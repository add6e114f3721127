/*
 * Takes an exclusive flock on a file inside the data folder and returns an object whose open
 * descriptor holds it. Acquire creates the folder, opens the file, locks it and only then writes
 * its process id there, so a later caller that is refused can name the owner. The destructor
 * closes the descriptor, which releases the lock.
 */
#include "engine/settings/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = folder / kFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot open " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once because pread and close may overwrite errno.
    const int error = errno;
    char owner[32] = {};
    const ssize_t got = ::pread(fd, owner, sizeof(owner) - 1, 0);
    ::close(fd);
    if (error == EWOULDBLOCK) {
      std::string pid = got > 0 ? std::string(owner, static_cast<size_t>(got)) : std::string();
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      why = "the data folder " + folder.string() + " is in use by another copy of the game" +
            (pid.empty() ? std::string() : " (process " + pid + ")");
    } else {
      why = "cannot lock " + path.string() + ": " + std::strerror(error);
    }
    return nullptr;
  }
  // The process id is only for the message above; the lock itself is the kernel's.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Truncated only once the lock is held, so a refused caller never erases the owner's id. Without
  // it, "87\n" written over "1234\n" would leave "87\n4\n".
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t wrote = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
