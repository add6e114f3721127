// Stored settings: typed integers and floats by key, written through to one JSON file.
// Every change is written to a temporary file of this writer's own, flushed and renamed over the
// old one, so a crash never leaves a half-written file; the keys of one game step go in one change.
// Bad files never stop the game: they are set aside and the game runs on defaults. A folder that
// cannot be written keeps the values in memory. Keys with a rule read as their default whenever the
// stored value is of the wrong type or out of range; this module never clamps a value it is given.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Log;

class Settings {
 public:
  using Value = std::variant<int, float>;
  // The type (that of `fallback`), the default and the inclusive range of one stored key.
  struct Rule {
    std::string key;
    Value fallback;
    double min = 0.0;
    double max = 0.0;
  };

  // Values in memory only; nothing touches the disk. Problems go to `log` if there is one.
  Settings();
  explicit Settings(Log* log);
  // Loads `folder`/settings.json (creating the folder on first write). Problems go to `log`.
  Settings(std::filesystem::path folder, Log* log);

  // Adds rules (a key already ruled keeps its first rule) and checks the values held for them: a
  // whole number for a float key or a float with no fraction for an integer key takes the key's
  // type; anything else of the wrong type or out of range is logged once, dropped, and reads as the
  // default, and the file it came from is kept aside (copied) before the next save replaces it.
  void AddRules(const std::vector<Rule>& rules);
  const Rule* RuleFor(std::string_view key) const;

  // A missing key, or a value of the wrong type or out of its rule's range, gives the default: the
  // rule's for a ruled key, else `fallback`. Asking a ruled key for the other type is a programmer error.
  int GetInt(std::string_view key, int fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  // Several keys as one change: one file write, one rename.
  void SetMany(std::initializer_list<std::pair<std::string_view, Value>> entries);

  const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
  const std::optional<std::filesystem::path>& FilePath() const { return file_; }

  // Test seam: runs after the temporary file is complete and before the rename. A hook that
  // throws stands for a crash at that moment.
  void SetBeforeRenameHookForTest(std::function<void()> hook) { beforeRename_ = std::move(hook); }
  // The temporary file this writer uses; unique to the process and to this object.
  const std::filesystem::path& TempPath() const { return temp_; }

 private:
  void Load();
  void Save();
  void Put(std::string_view key, Value value);
  // The value of a ruled key as the rule's type, or nothing with the reason.
  std::optional<Value> Checked(const Rule& rule, const Value& value, std::string& why) const;
  void ReportOnce(std::string_view key, const std::string& text) const;
  void KeepOriginalAside();

  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Rule, std::less<>> rules_;
  std::optional<std::filesystem::path> file_;
  std::filesystem::path temp_;
  Log* log_ = nullptr;
  bool writeFailureReported_ = false;
  // Something in the loaded file reads as a default; the file is copied aside before it is replaced.
  bool keepAsideBeforeSave_ = false;
  mutable std::set<std::string, std::less<>> reported_;
  std::function<void()> beforeRename_;
};

// $XDG_DATA_HOME/trinket, else $HOME/.local/share/trinket, else ./trinket-data.
std::filesystem::path DefaultDataDir();

}  // namespace engine
