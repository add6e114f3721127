// Fuzz target: whatever the level file holds, loading it gives every record the game needs, each
// one valid.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "content/levels/LevelRecords.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = fuzz::ScratchFolder() / "levels.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Log log;
  log.SetStderr(false);
  const content::LevelRules rules;
  const std::vector<content::LevelRecord> records = content::LoadLevels(file, log, rules);
  if (records.size() < rules.handMadeLevels || !content::ValidateLevels(records, rules).empty()) {
    std::fprintf(stderr, "levels fuzz: the loader let a bad or missing record through\n");
    std::abort();
  }
  fuzz::EmptyScratchFolder();
  return 0;
}
