// The driver's JSON conventions: the document type (keys keep the order they were added in),
// floats written as their shortest decimal form, the one way a document is written out, and the
// comparison that `expect` makes. Never reads the game.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace driver {

using Json = nlohmann::ordered_json;

class JsonMatch {
 public:
  // Numbers closer than this count as equal, also inside arrays and objects.
  static constexpr double kTolerance = 1e-4;

  // A float as the double that prints the way the float does (0.1f prints as 0.1).
  static Json Float(float value);
  // Numbers within kTolerance of each other, whatever their type (3 matches 3.0); everything
  // else exactly, with objects matched key by key and arrays element by element.
  static bool Matches(const Json& expected, const Json& actual);
  // One line of JSON. Strings that are not valid UTF-8 (a stored key, a log line) come out with
  // replacement characters instead of stopping the run.
  static std::string Line(const Json& value);
};

}  // namespace driver
