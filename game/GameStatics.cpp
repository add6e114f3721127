#include "game/GameStatics.h"

namespace game {
void ResetStatics() {}
}  // namespace game
