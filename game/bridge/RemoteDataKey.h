// RemoteDataKey: the names of the native SDK's remote switches; a key travels as its name's text.
#pragma once

#include <cstdint>
#include <string_view>

namespace VEXA {

enum class RemoteDataKey : int32_t { is_shen_he = 0, is_shield_area = 1 };

constexpr std::string_view RemoteDataKeyName(RemoteDataKey key) {
  switch (key) {
    case RemoteDataKey::is_shen_he: return "is_shen_he";
    case RemoteDataKey::is_shield_area: return "is_shield_area";
  }
  return "";
}

}  // namespace VEXA
