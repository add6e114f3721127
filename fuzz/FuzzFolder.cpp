/*
 * Keeps one temporary folder for the process, made on first use and removed at normal exit;
 * EmptyScratchFolder clears its contents but leaves the folder itself in place.
 */
#include "fuzz/FuzzFolder.h"

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

namespace {
struct Folder {
  fs::path path;
  Folder() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "trinket-fuzz-XXXXXX").string();
    // Writes the generated name over the X characters in place, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz: mkdtemp");
      std::abort();
    }
    path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
}  // namespace

const fs::path& ScratchFolder() {
  static Folder folder;
  return folder.path;
}

void EmptyScratchFolder() {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(ScratchFolder(), ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace fuzz
