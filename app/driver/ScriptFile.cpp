#include "app/driver/ScriptFile.h"

namespace driver {

std::string OpenScriptFile(const std::filesystem::path& file, std::ifstream& in) {
  std::error_code ec;
  // A folder opens as a stream that reads nothing, which would pass for an empty script.
  if (std::filesystem::is_directory(file, ec)) return "cannot read script '" + file.string() + "': it is a folder";
  in.open(file);
  if (!in.is_open()) return "cannot read script '" + file.string() + "'";
  return {};
}

}  // namespace driver
