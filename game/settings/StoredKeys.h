// The game's stored keys: each one's type, default and the range a stored value must lie in, given
// to the engine's store so a value out of range or of the wrong type reads as the default. Sums
// that end up stored go through Add, which holds them to the key's range instead of overflowing.
// Never reads or writes the store itself.
#pragma once

#include <string_view>
#include <vector>

#include "engine/settings/Settings.h"

namespace game {

class StoredKeys {
 public:
  static const std::vector<engine::Settings::Rule>& Rules();
  // Idempotent; every scene build calls it, so no read comes before it.
  static void Register(engine::Settings& settings);
  // `value` + `delta`, held to the range of the integer key `key`.
  static int Add(std::string_view key, int value, int delta);
};

}  // namespace game
