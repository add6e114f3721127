// Opening a script file, the same way in every front end: a folder, a missing or an unreadable
// file is refused with the reason, before anything runs.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace driver {

// Empty when `in` is open on the file; else why it cannot be read.
std::string OpenScriptFile(const std::filesystem::path& file, std::ifstream& in);

}  // namespace driver
