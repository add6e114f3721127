// Numbers into the game's UI format strings: "{0:00}:{1:00}" with 5 and 0 gives "05:00".
// Pure; never throws, never logs.
//
// - "{i}" is argument i; "{i:pattern}" formats it with a pattern of '0' and '#' characters, where
//   each '0' is a digit always shown ("00" gives at least two digits, padded with zeros) and '#'
//   an optional one. "{{" and "}}" are literal braces; all other text, UTF-8 included, is kept.
// - Patterns show whole numbers: floats are rounded to the nearest one, halves away from zero.
//   No group separators (1250 stays "1250"); negative numbers get a minus sign (-5 with "00"
//   gives "-05"); a value that rounds to zero has none. Without a pattern an integer is shown as
//   is and a float in its shortest exact form ("2.5").
// - A malformed string (unclosed or stray brace, missing index, index beyond the arguments,
//   another pattern character) comes back unchanged.
#pragma once

#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct FormatArg {
  enum class Kind { Integer, Float, Double };
  template <std::integral T>
  FormatArg(T v) : kind(Kind::Integer), integer(static_cast<long long>(v)) {}  // NOLINT: implicit on purpose
  FormatArg(float v) : kind(Kind::Float), real(v) {}                           // NOLINT
  FormatArg(double v) : kind(Kind::Double), real(v) {}                         // NOLINT

  Kind kind;
  long long integer = 0;
  double real = 0.0;
};

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, Args... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatArgs(format, list);
}

}  // namespace engine
