/*
 * Converts floats, writes documents and compares them for the driver, with Matches calling itself
 * for the contents of arrays and objects.
 */
#include "app/driver/JsonMatch.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace driver {

Json JsonMatch::Float(float value) {
  // JSON has no spelling for NaN or infinity, so both become null.
  if (!std::isfinite(value)) return nullptr;
  char buffer[64];
  // std::to_chars writes no terminator; one byte is held back for the one strtod needs.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

std::string JsonMatch::Line(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool JsonMatch::Matches(const Json& expected, const Json& actual) {
  if (expected.is_number() && actual.is_number())
    return std::fabs(expected.get<double>() - actual.get<double>()) <= kTolerance;
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!Matches(expected[i], actual[i])) return false;
    return true;
  }
  if (expected.is_object() && actual.is_object()) {
    // With equal sizes, finding each expected key in actual is enough; no extra key can remain.
    // Key order does not matter.
    if (expected.size() != actual.size()) return false;
    for (const auto& [key, value] : expected.items()) {
      const auto it = actual.find(key);
      if (it == actual.end() || !Matches(value, *it)) return false;
    }
    return true;
  }
  return expected == actual;
}

}  // namespace driver
