// The game's static members survive scene loads, as the game expects. Tests put them back to
// their start values through this one helper before each case.
#pragma once

namespace game {
void ResetStatics();
}  // namespace game
