// The way the player has chosen to play, as the stored key "RelaxedMode" holds it: against the
// clock (0, the default), or relaxed (1): no countdown, no loss to time, no clock powerup, and the
// stored level time left as it was. Reads and writes that one key only.
#pragma once

namespace engine {
class Settings;
}

namespace game {

class PlayMode {
 public:
  static constexpr const char* kRelaxedKey = "RelaxedMode";
  static bool Relaxed(const engine::Settings& settings);
  static void SetRelaxed(engine::Settings& settings, bool relaxed);
};

}  // namespace game
