#include "game/settings/StoredKeys.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Assert.h"

namespace game {
namespace {

constexpr double kIntMax = std::numeric_limits<int>::max();
constexpr double kIntMin = std::numeric_limits<int>::min();

}  // namespace

const std::vector<engine::Settings::Rule>& StoredKeys::Rules() {
  // Counts and totals are never negative. A level lasts at least a second (tests lose levels fast
  // with 1 or 2) and at most an hour, which the mm:ss countdown still shows. The switches take any
  // integer: only 1 means on.
  static const std::vector<engine::Settings::Rule> rules = {
      {"SavedLevel", 0, 0, kIntMax},
      {"TotalPoint", 0, 0, kIntMax},
      {"TotalGold", 0, 0, kIntMax},
      {"PencilAmount", 5, 0, kIntMax},
      {"EraserAmount", 5, 0, kIntMax},
      {"ClockAmount", 5, 0, kIntMax},
      {"ShuffleAmount", 5, 0, kIntMax},
      {"TimeSetting", 300.f, 1, 3600},
      {"SoundStatus", 1, kIntMin, kIntMax},
      {"MusicStatus", 1, kIntMin, kIntMax},
      {"joingame", 0, 0, kIntMax},
      // 1 once the first level has shown the how-to pages by itself.
      {"HowToSeen", 0, 0, 1},
      // 1: levels without a countdown (game::PlayMode).
      {"RelaxedMode", 0, 0, 1},
  };
  return rules;
}

void StoredKeys::Register(engine::Settings& settings) { settings.AddRules(Rules()); }

int StoredKeys::Add(std::string_view key, int value, int delta) {
  const auto& rules = Rules();
  const auto rule = std::find_if(rules.begin(), rules.end(), [&](const auto& r) { return r.key == key; });
  TK_ASSERT(rule != rules.end() && std::holds_alternative<int>(rule->fallback),
            "StoredKeys::Add: " + std::string(key) + " is no integer key");
  const int64_t sum = static_cast<int64_t>(value) + delta;
  return static_cast<int>(std::clamp<int64_t>(sum, static_cast<int64_t>(rule->min), static_cast<int64_t>(rule->max)));
}

}  // namespace game
