// A fresh private folder for one run's settings and log, removed with everything in it when the
// object goes. Runs without --data-dir use one, so they start from defaults every time and never
// touch a player's progress. The folders live under one parent of this user's, and the run holds
// its folder's data-folder lock while it lives, so a start can tell the folders of killed runs
// (lockable again) and tidy them away. Never removes a folder whose owner is alive.
#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class DataFolderLock;
}

namespace sim {

class TempDataDir {
 public:
  // Under DefaultParent(), after tidying it.
  TempDataDir();
  explicit TempDataDir(const std::filesystem::path& parent);
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  // Empty if the folder could not be made (the run then keeps settings in memory).
  const std::filesystem::path& Path() const { return path_; }

  // <temporary directory>/trinket-sim-<user id>.
  static std::filesystem::path DefaultParent();
  // Removes the run folders under `parent` whose owner is gone; returns how many it removed.
  // A folder younger than kGraceSeconds is left alone: its run may not have taken its lock yet.
  static int Tidy(const std::filesystem::path& parent);
  static constexpr int kGraceSeconds = 10;

 private:
  std::filesystem::path path_;
  std::unique_ptr<engine::DataFolderLock> lock_;
};

}  // namespace sim
