/*
 * Keeps no copy of the mode; both functions go straight to the given settings.
 */
#include "game/settings/PlayMode.h"

#include "engine/settings/Settings.h"

namespace game {

// Only exactly 1 means relaxed; the fallback 0 does not.
bool PlayMode::Relaxed(const engine::Settings& settings) { return settings.GetInt(kRelaxedKey, 0) == 1; }

void PlayMode::SetRelaxed(engine::Settings& settings, bool relaxed) { settings.SetInt(kRelaxedKey, relaxed ? 1 : 0); }

}  // namespace game
