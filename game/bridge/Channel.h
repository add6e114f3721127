// Channel: the distribution channel of the build, as the native SDK reports it.
#pragma once

#include <cstdint>

namespace VEXA {

enum class Channel : int32_t { NO = 0, MI = 1, OPPO = 2, VIVO = 3 };

}  // namespace VEXA
