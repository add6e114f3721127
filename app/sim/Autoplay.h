// Plays levels with the autoplay bot through the game's own screens: presses play, taps what the
// bot sees, continues with gold when it can, goes on to the next level after each win, and
// starts the level again from the main menu after a loss. Prints one JSON line per level and a
// summary line to `out`; wall-clock time, which differs from run to run, goes to `err` only.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace sim {

class SimSession;

struct AutoplayOptions {
  int levels = 1;
  bool usePowerups = false;
  // Store "RelaxedMode" = 1 before boot: levels without a countdown.
  bool relaxed = false;
  // Pay gold to continue after a loss, when there is enough.
  bool useContinues = true;
  // Frames between two picks at most.
  int pickFrames = 15;
  // The chance, at each pick, of taking a kind the bar holds no pair of; drawn from `seed`.
  double mistakeChance = 0.0;
  uint64_t seed = 1;
};

class Autoplay {
 public:
  struct LevelResult {
    int level = 0;
    bool won = false;
    bool stalled = false;  // neither won nor lost within the time limit
    double seconds = 0.0;
    int taps = 0;
    int powerups = 0;
    int continues = 0;
    // The countdown at the level's start and at its end; null where the level has none (it never
    // ran down while the level was played).
    std::optional<double> timeLimit;
    std::optional<double> timeLeft;
    int objects = 0;         // the level's own objects
    int barPeak = 0;         // the most objects the bar held at once
    double blindSeconds = 0.0;  // the longest spell in which the bot could pick but saw nothing
  };

  // Real time a level may take before the bot gives it up (a level without a countdown could
  // otherwise run for ever).
  static constexpr double kLevelLimitSeconds = 900.0;
  // The bot's pace: the heap settles before the first tap, then one tap per interval at most.
  static constexpr int kSettleFrames = 60;


  Autoplay(SimSession& session, AutoplayOptions options, std::ostream& out, std::ostream& err);
  // 0 when every level ended in a win or a loss; 1 when the bot stalled or the game never
  // reached a level.
  int Run();

  // Boots, presses play and waits for the level; the reason when it did not get there.
  std::string EnterLevel();
  // Plays the loaded level to its win, its loss (after continues, if allowed) or the limit.
  LevelResult PlayLevel();

 private:
  // "relaxed" or "normal": the mode the stored settings say the game plays in.
  const char* Mode();
  // Runs frames until `done` holds, at most `limit` frames; false if it never did.
  template <class Done>
  bool RunUntil(Done done, int limit);

  SimSession& session_;
  AutoplayOptions options_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace sim
