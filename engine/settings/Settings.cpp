/*
 * Keeps typed numbers in a map and mirrors them to one JSON file. The constructor with a folder
 * loads the file, AddRules checks what the map already holds, the getters read the map through the
 * rules, and each setter puts its values in the map and calls Save, which rewrites the whole file
 * through a temporary and a rename. Without a folder file_ stays empty and Save returns at once.
 * Entries of the file that cannot be used are reported and set keepAsideBeforeSave_, so the next
 * Save copies the old file first.
 */
#include "engine/settings/Settings.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kFileName = "settings.json";

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

void ReportError(Log* log, const std::string& text) {
  if (log != nullptr) {
    log->Error(text);
  } else {
    std::fprintf(stderr, "[error] %s\n", text.c_str());
  }
}

// The double nearest to the float's shortest decimal form, so 0.1f is stored as 0.1 and not as
// 0.10000000149011612. Falls back to the exact widening if that would not read back the same.
double StoredFloat(float value) {
  char digits[64];
  // One byte is held back for the terminator that strtod needs, since to_chars writes none.
  const auto written = std::to_chars(digits, digits + sizeof(digits) - 1, value);
  if (written.ec == std::errc()) {
    *written.ptr = '\0';
    const double shortest = std::strtod(digits, nullptr);
    if (static_cast<float>(shortest) == value) return shortest;
  }
  return static_cast<double>(value);
}

// An entry of the file as a value, or an empty optional with the reason in `why`.
std::optional<Settings::Value> ReadEntry(const Json& json, std::string& why) {
  // Tested before is_number_integer, which is also true for unsigned numbers. The parser stores
  // non-negative integers as unsigned, so 3000000000 arrives here and is refused for being above
  // 2147483647.
  if (json.is_number_unsigned()) {
    const auto number = json.get<uint64_t>();
    if (number <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      return Settings::Value(static_cast<int>(number));
    }
    why = "integer out of range";
    return std::nullopt;
  }
  if (json.is_number_integer()) {
    const auto number = json.get<int64_t>();
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
      return Settings::Value(static_cast<int>(number));
    }
    why = "integer out of range";
    return std::nullopt;
  }
  if (json.is_number_float()) {
    const auto number = json.get<double>();
    // Checked before the cast, because narrowing a double beyond the float range is undefined.
    // 1e39 is refused here.
    if (std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max()) {
      return Settings::Value(static_cast<float>(number));
    }
    why = "number out of range";
    return std::nullopt;
  }
  why = std::string("not a number but ") + json.type_name();
  return std::nullopt;
}

// Writes the whole text and makes it durable before anyone may rename it into place.
bool WriteSynced(const fs::path& path, const std::string& text, std::string& why) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    why = std::string("cannot create ") + path.string() + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Order matters: fflush hands stdio's buffer to the kernel, and fsync can only push to the disk
  // what the kernel already has.
  ok = ok && std::fflush(out) == 0;
  ok = ok && ::fsync(::fileno(out)) == 0;
  // Taken before fclose, which may change errno.
  const int error = errno;
  // fclose stands first so that it runs even after a failed write and the handle is not leaked.
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) why = std::string("cannot write ") + path.string() + ": " + std::strerror(error);
  return ok;
}

// Makes the rename itself durable; a folder that cannot be synced still holds a whole file.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A free name beside `path` for a file kept for a look later.
fs::path AsideName(const fs::path& path) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const fs::path stem = WithSuffix(path, ".bad-" + std::to_string(now));
  fs::path aside = stem;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as a taken name. Within
  // one second the names run settings.json.bad-1700000000, then the same with -1, -2 and so on.
  for (int n = 1; fs::symlink_status(aside, ec).type() != fs::file_type::not_found && n < 1000; ++n) {
    aside = WithSuffix(stem, "-" + std::to_string(n));
  }
  return aside;
}

// Moves a damaged file out of the way, keeping it for a look later, and says so in one line.
void SetAside(const fs::path& path, Log* log, const std::string& damage) {
  const fs::path aside = AsideName(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  const std::string outcome =
      ec ? "could not set it aside (" + ec.message() + ")" : "set aside as " + aside.filename().string();
  ReportError(log, "settings: " + path.string() + " is damaged (" + damage + "); " + outcome +
                        "; starting on defaults");
}

constexpr std::string_view kTempMarker = ".tmp-";

// Temporary files are named <file>.tmp-<pid>-<n>. One whose process is gone is the leftover of a
// crash before its rename; one of a live process may be a write in flight and is left alone.
void RemoveLeftoverTemps(const fs::path& path) {
  std::error_code ec;
  const std::string prefix = path.filename().string() + std::string(kTempMarker);
  // A bare file name has an empty parent path, so the current folder is searched instead.
  fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
  if (ec) return;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    long pid = 0;
    const char* first = name.data() + prefix.size();
    const auto parsed = std::from_chars(first, name.data() + name.size(), pid);
    // Skips names without a positive number after the marker, and this process's own files, which
    // another Settings object may be writing. An id of 0 or below must not reach kill, where it
    // stands for a group of processes.
    if (parsed.ec != std::errc() || parsed.ptr == first || pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves that it
    // is gone; EPERM means that it is alive under another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    fs::remove(entry.path(), ec);
  }
}

std::string Describe(const Settings::Value& value) {
  if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
  char digits[64];
  const auto written = std::to_chars(digits, digits + sizeof(digits), std::get<float>(value));
  std::string text(digits, written.ptr);
  // 3.0f prints as "3" and becomes "3.0", while 1e+20, inf and nan already contain one of these
  // characters and stay as they are.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // a float, even when whole
  return text;
}

std::string DescribeNumber(double number) {
  char digits[64];
  const auto written = std::to_chars(digits, digits + sizeof(digits), number);
  return std::string(digits, written.ptr);
}

// Numbers the file-backed Settings objects of this process, so that two on the same folder do not
// share a temporary name. In process 4242 the first one uses settings.json.tmp-4242-1.
std::atomic<unsigned> writerCount{0};

}  // namespace

Settings::Settings() = default;

Settings::Settings(Log* log) : log_(log) {}

Settings::Settings(std::filesystem::path folder, Log* log) : file_(std::move(folder) / kFileName), log_(log) {
  // Kept in the same folder as the real file, since a rename cannot cross filesystems.
  temp_ = WithSuffix(*file_, std::string(kTempMarker) + std::to_string(::getpid()) + "-" +
                                 std::to_string(writerCount.fetch_add(1) + 1));
  Load();
}

// Checks values that are in the map before their rule arrives, which is the case for loaded ones.
// Values set afterwards are checked by the getters on each read.
void Settings::AddRules(const std::vector<Rule>& rules) {
  for (const Rule& rule : rules) {
    TK_ASSERT(rule.min <= rule.max, "settings: rule for " + rule.key + " has an empty range");
    const auto [it, added] = rules_.emplace(rule.key, rule);
    if (!added) continue;
    const auto found = values_.find(rule.key);
    if (found == values_.end()) continue;
    std::string why;
    if (std::optional<Value> value = Checked(rule, found->second, why)) {
      // The type may change here: a loaded 5 under a float rule becomes 5.0f, and the next save
      // writes it as 5.0.
      found->second = *value;
    } else {
      // Dropped from memory so it is not written back; the file as found is kept aside.
      ReportOnce(rule.key, why);
      // Erased only after the report, which looks the value up to print it.
      values_.erase(found);
      if (file_) keepAsideBeforeSave_ = true;
    }
  }
}

const Settings::Rule* Settings::RuleFor(std::string_view key) const {
  const auto found = rules_.find(key);
  return found != rules_.end() ? &found->second : nullptr;
}

// The rule's fallback sets the target type, and the range is compared in double, which holds every
// int and float exactly. With an integer rule of 0 to 10, 7.0f gives 7, 7.5f fails as not whole
// and 12 fails as outside the range.
std::optional<Settings::Value> Settings::Checked(const Rule& rule, const Value& value, std::string& why) const {
  const bool wantsInt = std::holds_alternative<int>(rule.fallback);
  double number = 0.0;
  if (const int* whole = std::get_if<int>(&value)) {
    number = *whole;
  } else {
    number = std::get<float>(value);
    if (wantsInt && std::trunc(number) != number) {
      why = "is not a whole number";
      return std::nullopt;
    }
  }
  if (!(number >= rule.min && number <= rule.max)) {  // NaN fails too
    why = "is outside " + DescribeNumber(rule.min) + " to " + DescribeNumber(rule.max);
    return std::nullopt;
  }
  if (wantsInt) return Value(static_cast<int>(number));
  return Value(static_cast<float>(number));
}

void Settings::ReportOnce(std::string_view key, const std::string& why) const {
  // A getter may meet the same bad value on every call, so the key is remembered and the rest
  // skipped. The set is mutable because the getters are const.
  if (!reported_.emplace(std::string(key)).second) return;
  const Rule* rule = RuleFor(key);
  const auto found = values_.find(key);
  std::string text = "settings: \"" + std::string(key) + "\"";
  if (found != values_.end()) text += " = " + Describe(found->second);
  text += " " + why;
  if (rule != nullptr) text += "; reading the default " + Describe(rule->fallback);
  ReportError(log_, text);
}

// For a ruled key the rule's default replaces the caller's fallback before the lookup. Without a
// rule a stored float is accepted if it is whole: 4.0f reads as 4, and 4.5f gives the fallback.
int Settings::GetInt(std::string_view key, int fallback) const {
  const Rule* rule = RuleFor(key);
  if (rule != nullptr) {
    TK_ASSERT(std::holds_alternative<int>(rule->fallback), "settings: " + std::string(key) + " is a float key");
    fallback = std::get<int>(rule->fallback);
  }
  const auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  if (rule != nullptr) {
    std::string why;
    if (std::optional<Value> value = Checked(*rule, found->second, why)) return std::get<int>(*value);
    ReportOnce(key, why);
    return fallback;
  }
  if (const int* value = std::get_if<int>(&found->second)) return *value;
  const double number = std::get<float>(found->second);
  // Compared in double because the largest int has no exact float form: 2147483648.0f is correctly
  // refused, where a cast to int would be undefined.
  const bool whole = std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
                     number <= std::numeric_limits<int>::max();
  return whole ? static_cast<int>(number) : fallback;
}

// Works like GetInt, except that an integer without a rule always converts: 5 reads as 5.0f.
// Integers beyond 16777216 may be rounded.
float Settings::GetFloat(std::string_view key, float fallback) const {
  const Rule* rule = RuleFor(key);
  if (rule != nullptr) {
    TK_ASSERT(std::holds_alternative<float>(rule->fallback), "settings: " + std::string(key) + " is an integer key");
    fallback = std::get<float>(rule->fallback);
  }
  const auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  if (rule != nullptr) {
    std::string why;
    if (std::optional<Value> value = Checked(*rule, found->second, why)) return std::get<float>(*value);
    ReportOnce(key, why);
    return fallback;
  }
  if (const float* value = std::get_if<float>(&found->second)) return *value;
  return static_cast<float>(std::get<int>(found->second));
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Does not consult the rules: an out-of-range value is stored and saved as given, and the getters
// then read the default. Replacing a value clears its report mark, so a new bad value is logged
// again.
void Settings::Put(std::string_view key, Value value) {
  if (const float* real = std::get_if<float>(&value)) {
    // JSON has no form for infinity or NaN; the library would write null, which ReadEntry refuses
    // on the next load.
    TK_ASSERT(std::isfinite(*real), "settings: a stored float must be finite (key " + std::string(key) + ")");
  }
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = value;
    reported_.erase(found->first);
  } else {
    values_.emplace(std::string(key), value);
  }
}

void Settings::SetInt(std::string_view key, int value) {
  Put(key, value);
  Save();
}

void Settings::SetFloat(std::string_view key, float value) {
  Put(key, value);
  Save();
}

void Settings::SetMany(std::initializer_list<std::pair<std::string_view, Value>> entries) {
  // All values reach the map before the single Save, so a crash leaves the file with the whole
  // change or none of it. A key listed twice keeps its last value.
  for (const auto& [key, value] : entries) Put(key, value);
  Save();
}

void Settings::Load() {
  const fs::path& path = *file_;
  std::error_code ec;
  // Done before the test for a missing file, because a crash during the very first save leaves a
  // temporary and no settings.json.
  RemoveLeftoverTemps(path);

  const fs::file_status status = fs::status(path, ec);
  // The type is tested before ec, since a library may set ec for a missing file too, and a first
  // run is not an error.
  if (status.type() == fs::file_type::not_found) return;  // first run
  if (ec || status.type() != fs::file_type::regular) {
    ReportError(log_, "settings: " + path.string() + " is not a readable file; starting on defaults");
    return;
  }

  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file passes this test; the parser then rejects the empty text and the file is set
    // aside as damaged.
    if (!in.is_open() || in.bad()) {
      ReportError(log_, "settings: cannot read " + path.string() + "; starting on defaults");
      return;
    }
    text = std::move(buffer).str();
  }

  std::string damage;
  Json document;
  try {
    document = Json::parse(text);
    // Valid JSON such as [1, 2] parses without an exception, so the top-level type is checked
    // separately.
    if (!document.is_object()) damage = std::string("top level is ") + document.type_name() + ", not an object";
  } catch (const Json::exception& error) {
    damage = error.what();
  }
  if (!damage.empty()) {
    SetAside(path, log_, damage);
    return;
  }

  for (const auto& [key, json] : document.items()) {
    std::string why;
    std::optional<Value> value = ReadEntry(json, why);
    if (value) {
      values_.insert_or_assign(key, *value);
    } else {
      ReportError(log_, "settings: ignoring \"" + key + "\" in " + path.string() + ": " + why);
      // A bad entry costs only itself, but it never enters the map, so the next save would lose it
      // without the copy.
      keepAsideBeforeSave_ = true;
    }
  }
}

// Copies, not moves: until the new file is renamed into place the old one is all there is.
void Settings::KeepOriginalAside() {
  // Cleared before the attempt, so the copy is tried once for each load or rule failure, and the
  // save goes ahead even if it fails.
  keepAsideBeforeSave_ = false;
  const fs::path& path = *file_;
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  const fs::path aside = AsideName(path);
  fs::copy_file(path, aside, ec);
  ReportError(log_, "settings: " + path.string() + " held entries read as defaults; " +
                        (ec ? "could not keep a copy (" + ec.message() + ")"
                            : "the original is kept as " + aside.filename().string()));
}

// The real name refers to a whole file throughout: the temporary is written and synced, renamed
// over the old file, and then the folder is synced. After a failure the values stay in the map, so
// the next setter tries to write them all again.
void Settings::Save() {
  if (!file_) return;
  const fs::path& path = *file_;
  if (keepAsideBeforeSave_) KeepOriginalAside();

  Json document = Json::object();
  for (const auto& [key, value] : values_) {
    if (const int* number = std::get_if<int>(&value)) {
      document[key] = *number;
    } else {
      document[key] = StoredFloat(std::get<float>(value));  // written with a point: reads back as float
    }
  }
  // Invalid UTF-8 in a key is written as the replacement character; the default handler would
  // throw out of the setter.
  const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

  std::string why;
  std::error_code ec;
  if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
  if (ec) {
    why = "cannot create " + path.parent_path().string() + ": " + ec.message();
  } else if (WriteSynced(temp_, text, why)) {
    // An exception from the hook leaves the finished temporary on disk and the old file untouched.
    if (beforeRename_) beforeRename_();
    fs::rename(temp_, path, ec);
    if (!ec) {
      SyncFolder(path.parent_path());
      return;
    }
    why = "cannot rename " + temp_.string() + " over " + path.string() + ": " + ec.message();
  }
  // Reached only on failure. The text in why is complete by now, because remove overwrites ec.
  fs::remove(temp_, ec);
  // One report per object; later failures are silent, though each save still tries to write.
  if (!writeFailureReported_) {
    writeFailureReported_ = true;
    ReportError(log_, "settings: " + why + "; keeping settings in memory only");
  }
}

std::filesystem::path DefaultDataDir() {
  // Relative values are invalid by the XDG rules and would follow the working folder.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset, and a relative one such as "data" falls through to HOME.
  if (dataHome != nullptr && *dataHome != '\0' && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / "trinket";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "trinket";
  return fs::path(".") / "trinket-data";
}

}  // namespace engine
