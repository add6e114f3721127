// The difficulty report a level designer reads: per level the win rate, the median and worst
// time left, taps, the fullest the bar got and where the win rate stands out from the levels
// around it; as JSON, and as one self-contained HTML page (inline SVG charts, no scripts, no
// fetches). Turns figures into documents and writes them; never plays the game.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "app/report/LevelFigures.h"

namespace report {

using Json = nlohmann::ordered_json;

class DifficultyReport {
 public:
  // A level is flagged when its win rate lies this many points below ("too hard") or above
  // ("too easy") the median of the five levels around it.
  static constexpr double kFlagPoints = 20.0;
  // A spell this long with nothing visible to pick means an object the camera does not show.
  static constexpr double kUnseenSeconds = 5.0;

  static Json Build(const ReportSettings& settings, const std::vector<LevelFigures>& levels);
  static std::string Html(const Json& report);
  // Writes report.json and report.html into `dir` (made if missing); the reason when it could not.
  static std::string Write(const std::filesystem::path& dir, const Json& report);
};

}  // namespace report
