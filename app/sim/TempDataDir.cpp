#include "app/sim/TempDataDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/settings/DataFolderLock.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRunPrefix = "run-";

fs::path TempBase() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : base;
}

// The parent is usable only if it is a real folder of ours that nobody else can write into:
// a shared temporary directory lets any user make that name first.
bool PrivateFolder(const fs::path& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

fs::path MakeFolder(const fs::path& parent, const char* prefix) {
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

}  // namespace

fs::path TempDataDir::DefaultParent() { return TempBase() / ("trinket-sim-" + std::to_string(::getuid())); }

TempDataDir::TempDataDir() : TempDataDir(DefaultParent()) {}

TempDataDir::TempDataDir(const fs::path& parent) {
  if (PrivateFolder(parent)) {
    Tidy(parent);
    path_ = MakeFolder(parent, kRunPrefix);
  } else {
    // No tidy parent to be had: a folder of its own in the temporary directory, as before.
    path_ = MakeFolder(TempBase(), "trinket-sim-");
  }
  if (path_.empty()) return;
  std::string why;
  lock_ = engine::DataFolderLock::Acquire(path_, why);
}

TempDataDir::~TempDataDir() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

int TempDataDir::Tidy(const fs::path& parent) {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kRunPrefix, 0) != 0 || !entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    const auto written = fs::last_write_time(entry.path(), ec);
    if (ec || now - written < std::chrono::seconds(kGraceSeconds)) continue;
    std::string why;
    // Lockable means no process holds it: its run is gone. Ours are held until they are removed.
    if (std::unique_ptr<engine::DataFolderLock> lock = engine::DataFolderLock::Acquire(entry.path(), why)) {
      fs::remove_all(entry.path(), ec);
      if (!ec) ++removed;
    }
  }
  return removed;
}

}  // namespace sim
