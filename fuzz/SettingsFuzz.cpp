// Fuzz target: whatever settings.json holds, the store loads it without a crash, every ruled key
// reads inside its range, and what it writes back loads again with the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "fuzz/FuzzFolder.h"
#include "game/settings/StoredKeys.h"

namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "settings fuzz: %s\n", what);
  std::abort();
}

// Reads every ruled key and checks it against its rule.
void CheckRuledKeys(const engine::Settings& settings) {
  for (const engine::Settings::Rule& rule : game::StoredKeys::Rules()) {
    double value = 0;
    if (std::holds_alternative<int>(rule.fallback)) {
      value = settings.GetInt(rule.key, 0);
    } else {
      value = settings.GetFloat(rule.key, 0.f);
    }
    Require(value >= rule.min && value <= rule.max, "a ruled key reads outside its range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& folder = fuzz::ScratchFolder();
  {
    std::ofstream out(folder / "settings.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Log log;
  log.SetStderr(false);
  {
    engine::Settings settings(folder, &log);
    game::StoredKeys::Register(settings);
    CheckRuledKeys(settings);
    const int gold = game::StoredKeys::Add("TotalGold", settings.GetInt("TotalGold", 0), 25);
    const int level = game::StoredKeys::Add("SavedLevel", settings.GetInt("SavedLevel", 0), 1);
    settings.SetMany({{"SavedLevel", level}, {"TotalGold", gold}});

    engine::Settings reloaded(folder, &log);
    game::StoredKeys::Register(reloaded);
    CheckRuledKeys(reloaded);
    Require(reloaded.GetInt("SavedLevel", -1) == level && reloaded.GetInt("TotalGold", -1) == gold,
            "the saved step does not read back");
    for (const auto& [key, value] : settings.Values()) {
      Require(reloaded.HasKey(key), "a key held in memory was not written");
      Require(reloaded.Values().at(key) == value, "a value changed on its way through the file");
    }
  }
  fuzz::EmptyScratchFolder();
  return 0;
}
