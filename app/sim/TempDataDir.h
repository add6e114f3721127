// A fresh private folder for one run's settings and log, removed with everything in it when the
// object goes. Runs without --data-dir use one, so they start from defaults every time and never
// touch a player's progress.
#pragma once

#include <filesystem>

namespace sim {

class TempDataDir {
 public:
  TempDataDir();
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  // Empty if the folder could not be made (the run then keeps settings in memory).
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace sim
