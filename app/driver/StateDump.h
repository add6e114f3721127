// The game's state as one JSON object: what `dump` prints and what `expect` reads. Sounds and log
// lines are the ones since the previous dump. Reads the engine and the game; never changes
// either, except that it takes the audio records and captured log lines it reports.
#pragma once

#include <vector>

#include "app/driver/JsonMatch.h"

namespace engine {
class Engine;
}

namespace driver {

class StateDump {
 public:
  // Turns the one-shots played so far into clip numbers, while the scene that played them is
  // loaded; call after every frame. The music loop is not a clip and is left out.
  void CollectSounds(engine::Engine& engine);
  // The state now. The sounds and log lines in it stay pending until Drain.
  Json Build(engine::Engine& engine);
  // What the dump holds, for --help.
  static const char* const kHelp;

  // Starts the next "since the previous dump".
  void Drain(engine::Engine& engine);
  // The sounds since the previous dump or take, which then start afresh; log lines stay.
  std::vector<Json> TakeSounds(engine::Engine& engine);

 private:
  std::vector<Json> sounds_;
};

}  // namespace driver
