// AdState: the result code the native SDK reports for an ad operation.
#pragma once

#include <cstdint>

namespace VEXA {

enum class AdState : int32_t { ERROR = 0, SUCC = 1, SHOW = 2, CLOSE = 3, CLICK = 4 };

}  // namespace VEXA
