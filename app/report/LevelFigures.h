// What the difficulty report measured: each level's shape and each play of it. Plain data,
// filled in by whoever played the levels; never plays or reads the game itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace report {

struct PlayFigures {
  uint64_t seed = 1;
  bool won = false;
  double seconds = 0.0;  // game time from the level's load to its last merge or its loss
  int taps = 0;
  int barPeak = 0;       // the most objects the bar held at once
  std::optional<double> timeLeft;  // null when the level has no countdown
  double blindSeconds = 0.0;       // the longest spell with nothing the bot could see to pick
};

struct LevelFigures {
  int level = 0;
  std::optional<double> timeLimit;  // the countdown at the start; null when there is none
  int objects = 0;
  std::vector<PlayFigures> plays;
};

// How the levels were played, printed at the head of the report.
struct ReportSettings {
  int from = 0;
  int levels = 0;
  int runs = 0;
  double pace = 1.5;
  double mistakes = 0.1;
};

}  // namespace report
