#include "engine/settings/Settings.h"

#include <fcntl.h>
#include <unistd.h>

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
  ok = ok && std::fflush(out) == 0;
  ok = ok && ::fsync(::fileno(out)) == 0;
  const int error = errno;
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

// Moves a damaged file out of the way, keeping it for a look later, and says so in one line.
void SetAside(const fs::path& path, Log* log, const std::string& damage) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const fs::path stem = WithSuffix(path, ".bad-" + std::to_string(now));
  fs::path aside = stem;
  std::error_code ec;
  for (int n = 1; fs::symlink_status(aside, ec).type() != fs::file_type::not_found && n < 1000; ++n) {
    aside = WithSuffix(stem, "-" + std::to_string(n));
  }
  fs::rename(path, aside, ec);
  const std::string outcome =
      ec ? "could not set it aside (" + ec.message() + ")" : "set aside as " + aside.filename().string();
  ReportError(log, "settings: " + path.string() + " is damaged (" + damage + "); " + outcome +
                        "; starting on defaults");
}

}  // namespace

Settings::Settings() = default;

Settings::Settings(std::filesystem::path folder, Log* log) : file_(std::move(folder) / kFileName), log_(log) {
  Load();
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const int* value = std::get_if<int>(&found->second);
  return value != nullptr ? *value : fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return fallback;
  const float* value = std::get_if<float>(&found->second);
  return value != nullptr ? *value : fallback;
}

bool Settings::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::SetInt(std::string_view key, int value) {
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  Save();
}

void Settings::SetFloat(std::string_view key, float value) {
  TK_ASSERT(std::isfinite(value), "settings: a stored float must be finite (key " + std::string(key) + ")");
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  Save();
}

void Settings::Load() {
  const fs::path& path = *file_;
  std::error_code ec;
  // A crash between writing and renaming leaves the temporary file; settings.json is still the
  // last complete state, so the leftover is dropped.
  fs::remove(WithSuffix(path, ".tmp"), ec);

  const fs::file_status status = fs::status(path, ec);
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
    }
  }
}

void Settings::Save() {
  if (!file_) return;
  const fs::path& path = *file_;
  const fs::path temp = WithSuffix(path, ".tmp");

  Json document = Json::object();
  for (const auto& [key, value] : values_) {
    if (const int* number = std::get_if<int>(&value)) {
      document[key] = *number;
    } else {
      document[key] = StoredFloat(std::get<float>(value));  // written with a point: reads back as float
    }
  }
  const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

  std::string why;
  std::error_code ec;
  if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
  if (ec) {
    why = "cannot create " + path.parent_path().string() + ": " + ec.message();
  } else if (WriteSynced(temp, text, why)) {
    if (beforeRename_) beforeRename_();
    fs::rename(temp, path, ec);
    if (!ec) {
      SyncFolder(path.parent_path());
      return;
    }
    why = "cannot rename " + temp.string() + " over " + path.string() + ": " + ec.message();
  }
  fs::remove(temp, ec);
  if (!writeFailureReported_) {
    writeFailureReported_ = true;
    ReportError(log_, "settings: " + why + "; keeping settings in memory only");
  }
}

std::filesystem::path DefaultDataDir() {
  // Relative values are invalid by the XDG rules and would follow the working folder.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && *dataHome != '\0' && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / "trinket";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "trinket";
  return fs::path(".") / "trinket-data";
}

}  // namespace engine
