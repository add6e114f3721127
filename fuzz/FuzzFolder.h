// A scratch folder for fuzz targets whose code under test reads files: one per process, in memory
// where the machine has a tmpfs, emptied by the caller after each input.
#pragma once

#include <filesystem>

namespace fuzz {

const std::filesystem::path& ScratchFolder();
void EmptyScratchFolder();

}  // namespace fuzz
