/*
 * Plays every level with every seed in turn, gathers one record per play and hands the whole set
 * to the report builder. A level's plays share one starting time setting, and the setting left
 * after them carries over to the next level, so the order of levels matters and they cannot be
 * played independently.
 */
#include "app/sim/ReportRun.h"

#include <chrono>
#include <cmath>
#include <ostream>

#include "app/report/DifficultyReport.h"
#include "app/sim/Autoplay.h"
#include "app/sim/SimSession.h"
#include "engine/runtime/Engine.h"
#include "game/hud/Timer.h"

namespace sim {

std::vector<report::LevelFigures> ReportRun::Play(const report::ReportSettings& settings, std::ostream& err) {
  std::vector<report::LevelFigures> levels;
  float timeSetting = Timer::kDefaultLevelTime;
  for (int level = settings.from; level < settings.from + settings.levels; ++level) {
    report::LevelFigures figures;
    figures.level = level;
    // Stays at the starting value if no play gets into the level, so the next level still has a
    // setting.
    float leftSetting = timeSetting;
    for (int run = 1; run <= settings.runs; ++run) {
      SessionOptions options;
      options.seed = static_cast<uint64_t>(run);
      options.fromLevel = level;
      SimSession session(options);
      // The session starts from defaults, so the carried setting has to be put in before the level
      // is entered.
      session.Engine().GetSettings().SetFloat("TimeSetting", timeSetting);
      AutoplayOptions play;
      play.usePowerups = false;
      play.useContinues = false;
      // Keeps at least one frame per pick, however short the pace.
      play.pickFrames = std::max(1, static_cast<int>(engine::FixedFramesFor(settings.pace)));
      play.mistakeChance = settings.mistakes;
      play.seed = options.seed;
      Autoplay autoplay(session, play, err, err);
      if (const std::string refused = autoplay.EnterLevel(); !refused.empty()) {
        err << "trinket-sim: level " << level << ", seed " << run << ": " << refused << std::endl;
        // A refused level is recorded as a lost play, so each level still has `runs` records.
        figures.plays.push_back({options.seed, false, 0.0, 0, 0, std::nullopt, 0.0});
        continue;
      }
      const Autoplay::LevelResult r = autoplay.PlayLevel();
      figures.objects = r.objects;
      figures.timeLimit = r.timeLimit;
      figures.plays.push_back({options.seed, r.won, r.seconds, r.taps, r.barPeak, r.timeLeft, r.blindSeconds});
      // Each play overwrites this: with 3 runs, seed 3's setting goes on to the next level, or
      // seed 2's if seed 3 was refused.
      leftSetting = session.Engine().GetSettings().GetFloat("TimeSetting", timeSetting);
      if (r.stalled) err << "trinket-sim: level " << level << ", seed " << run << " neither won nor lost" << std::endl;
    }
    timeSetting = leftSetting;
    levels.push_back(std::move(figures));
  }
  return levels;
}

int ReportRun::Run(const report::ReportSettings& settings, const std::string& dir, std::ostream& err) {
  const auto wallStart = std::chrono::steady_clock::now();
  // All plays finish before Build is called, so nothing is written to the folder until then.
  const report::Json document = report::DifficultyReport::Build(settings, Play(settings, err));
  if (const std::string refused = report::DifficultyReport::Write(dir, document); !refused.empty()) {
    err << "trinket-sim: " << refused << std::endl;
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  err << "trinket-sim: wrote " << dir << "/report.html and report.json (" << settings.levels * settings.runs
      << " plays in " << wall << " s of wall time)" << std::endl;
  return 0;
}

}  // namespace sim
