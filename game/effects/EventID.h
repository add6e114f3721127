// Event numbers of the game's event bus.
#pragma once

#include <cstdint>

enum class EventID : int32_t {
  OnJumpingIcon = 1,
};
