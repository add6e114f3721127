// Plays the levels of a difficulty report: each level of the range once per seed, each play in a
// fresh headless session from stored defaults at that level, by the autoplay bot at a person's
// pace, with no powerups and no continues. The time setting that one level's plays leave in the
// store is where the next level's plays start, so the countdowns are those of playing through.
// Deterministic: the same options give the same figures.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/report/LevelFigures.h"

namespace sim {


class ReportRun {
 public:
  // The figures of every level, in order; progress lines go to `err`.
  static std::vector<report::LevelFigures> Play(const report::ReportSettings& settings, std::ostream& err);
  // Plays, then writes report.json and report.html into `dir`: 0 when both were written.
  static int Run(const report::ReportSettings& settings, const std::string& dir, std::ostream& err);
};

}  // namespace sim
