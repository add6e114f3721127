/*
 * Builds the output in one left-to-right scan. FormatArgs copies plain text, collapses doubled
 * braces and hands the body of each placeholder to Placeholder, which checks the index and pattern
 * and then picks Unpatterned or Patterned. A malformed body comes back as an empty optional, on
 * which FormatArgs drops what it has built so far and returns the whole input string.
 */
#include "engine/ui/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace engine {

namespace {

std::string Unpatterned(const FormatArg& arg) {
  if (arg.kind == FormatArg::Kind::Integer) return std::to_string(arg.integer);
  if (std::isnan(arg.real)) return "NaN";
  if (std::isinf(arg.real)) return arg.real < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  // A Float argument is stored widened to double, so it is narrowed again first: 0.1f prints as
  // "0.1", while its double value would print as "0.10000000149011612".
  const auto result = arg.kind == FormatArg::Kind::Float
                          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(arg.real))
                          : std::to_chars(buffer, buffer + sizeof buffer, arg.real);
  return std::string(buffer, result.ptr);
}

std::string Patterned(const FormatArg& arg, int minDigits) {
  bool negative = false;
  std::string digits;
  if (arg.kind == FormatArg::Kind::Integer) {
    negative = arg.integer < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(arg.integer)
                                                  : static_cast<unsigned long long>(arg.integer);
    digits = std::to_string(magnitude);
  } else {
    if (!std::isfinite(arg.real)) return Unpatterned(arg);
    const double rounded = std::round(arg.real);  // halves away from zero
    negative = rounded < 0.0;
    // Room for the largest finite double, which has 309 digits before the point.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(rounded));
    digits.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  }
  // Zero has no digits unless the pattern asks for some: 0 with "#" gives an empty string, with
  // "00" it gives "00".
  if (digits == "0") {
    negative = false;
    if (minDigits == 0) digits.clear();
  }
  const size_t wanted = static_cast<size_t>(minDigits);
  if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
  // The sign goes on after the padding, so it does not count towards the minimum digits.
  return negative ? "-" + digits : digits;
}

// Formats the placeholder whose body (between the braces) is `body`; none if it is malformed.
std::optional<std::string> Placeholder(std::string_view body, std::span<const FormatArg> args) {
  const size_t colon = body.find(':');
  const std::string_view index = body.substr(0, colon);
  if (index.empty()) return std::nullopt;
  size_t i = 0;
  for (char c : index) {
    if (c < '0' || c > '9') return std::nullopt;
    i = i * 10 + static_cast<size_t>(c - '0');
    // Giving up as soon as the index passes the argument count keeps a long run of digits from
    // overflowing i. An index equal to the count gets through here and is refused after the loop.
    if (i > args.size()) return std::nullopt;
  }
  if (i >= args.size()) return std::nullopt;
  if (colon == std::string_view::npos) return Unpatterned(args[i]);
  const std::string_view pattern = body.substr(colon + 1);
  if (pattern.empty()) return std::nullopt;
  int zeros = 0;
  for (char c : pattern) {
    if (c == '0') ++zeros;
    else if (c != '#') return std::nullopt;
  }
  return Patterned(args[i], zeros);
}

}  // namespace

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 8);
  for (size_t at = 0; at < format.size();) {
    const char c = format[at];
    if (c == '}') {
      if (at + 1 < format.size() && format[at + 1] == '}') {
        out += '}';
        at += 2;
        continue;
      }
      return std::string(format);
    }
    if (c != '{') {
      out += c;
      ++at;
      continue;
    }
    if (at + 1 < format.size() && format[at + 1] == '{') {
      out += '{';
      at += 2;
      continue;
    }
    // The body ends at the first '}', so a '{' inside it becomes part of the body and is refused
    // there: "{0{1}" has the body "0{1".
    const size_t close = format.find('}', at + 1);
    if (close == std::string_view::npos) return std::string(format);
    const std::optional<std::string> text = Placeholder(format.substr(at + 1, close - at - 1), args);
    if (!text) return std::string(format);
    out += *text;
    at = close + 1;
  }
  return out;
}

}  // namespace engine
