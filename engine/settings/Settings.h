// Stored settings: typed integers and floats by key, written through to one JSON file.
// Every change is written to a temporary file, flushed and renamed over the old one, so a crash
// never leaves a half-written file. Bad files never stop the game: they are set aside and the
// game runs on defaults. A folder that cannot be written keeps the values in memory.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

class Settings {
 public:
  using Value = std::variant<int, float>;

  // Values in memory only; nothing touches the disk.
  Settings();
  // Loads `folder`/settings.json (creating the folder on first write). Problems go to `log`.
  Settings(std::filesystem::path folder, Log* log);

  // A missing key or a value of the other type gives `fallback`.
  int GetInt(std::string_view key, int fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);

  const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
  const std::optional<std::filesystem::path>& FilePath() const { return file_; }

  // Test seam: runs after the temporary file is complete and before the rename. A hook that
  // throws stands for a crash at that moment.
  void SetBeforeRenameHookForTest(std::function<void()> hook) { beforeRename_ = std::move(hook); }

 private:
  void Load();
  void Save();

  std::map<std::string, Value, std::less<>> values_;
  std::optional<std::filesystem::path> file_;
  Log* log_ = nullptr;
  bool writeFailureReported_ = false;
  std::function<void()> beforeRename_;
};

// $XDG_DATA_HOME/trinket, else $HOME/.local/share/trinket, else ./trinket-data.
std::filesystem::path DefaultDataDir();

}  // namespace engine
