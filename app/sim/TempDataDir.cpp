#include "app/sim/TempDataDir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace sim {

TempDataDir::TempDataDir() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / "trinket-sim-XXXXXX").string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDataDir::~TempDataDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace sim
