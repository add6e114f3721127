// The report's figures: flags against the levels around, time left of the wins only, and a page
// whose table says what the JSON says.
#include <gtest/gtest.h>

#include <regex>

#include "app/report/DifficultyReport.h"

namespace {

using report::DifficultyReport;
using report::Json;
using report::LevelFigures;
using report::PlayFigures;

// A level of `plays` plays with `wins` wins, each win with `left` seconds on the clock.
LevelFigures Level(int level, int wins, int plays, double left = 100.0) {
  LevelFigures f;
  f.level = level;
  f.timeLimit = 300.0;
  f.objects = 12 + level;
  for (int i = 0; i < plays; ++i) {
    PlayFigures p;
    p.seed = static_cast<uint64_t>(i + 1);
    p.won = i < wins;
    p.taps = 12 + i;
    p.barPeak = 3 + i;
    p.timeLeft = p.won ? left + i : 0.0;
    f.plays.push_back(p);
  }
  return f;
}

Json Build(const std::vector<LevelFigures>& levels) {
  report::ReportSettings settings;
  settings.levels = static_cast<int>(levels.size());
  settings.runs = levels.empty() ? 0 : static_cast<int>(levels.front().plays.size());
  return DifficultyReport::Build(settings, levels);
}

TEST(DifficultyReport, FlagsLevelsTwentyPointsOffTheFiveAroundThem) {
  struct Case {
    std::vector<int> wins;  // of 10 plays, per level
    std::vector<const char*> flags;
  };
  const Case cases[] = {
      // One hard level in a run of easy ones; the window shifts inwards at the ends.
      {{10, 10, 2, 10, 10, 10, 10}, {nullptr, nullptr, "too hard", nullptr, nullptr, nullptr, nullptr}},
      {{1, 1, 1, 1, 9, 1, 1}, {nullptr, nullptr, nullptr, nullptr, "too easy", nullptr, nullptr}},
      // Exactly twenty points flags; ten does not.
      {{8, 8, 6, 8, 8}, {nullptr, nullptr, "too hard", nullptr, nullptr}},
      {{8, 8, 7, 8, 8}, {nullptr, nullptr, nullptr, nullptr, nullptr}},
      // Fewer than five levels: all of them are the neighbourhood.
      {{10, 0}, {"too easy", "too hard"}},
  };
  for (const Case& c : cases) {
    std::vector<LevelFigures> levels;
    for (size_t i = 0; i < c.wins.size(); ++i) levels.push_back(Level(static_cast<int>(i), c.wins[i], 10));
    const Json rows = Build(levels)["rows"];
    ASSERT_EQ(rows.size(), c.wins.size());
    for (size_t i = 0; i < c.wins.size(); ++i) {
      const Json expected = c.flags[i] ? Json(c.flags[i]) : Json(nullptr);
      EXPECT_EQ(rows[i]["flag"], expected) << "level " << i << " of case starting " << c.wins.front() << "," << c.wins[1];
    }
  }
}

TEST(DifficultyReport, TimeLeftIsAFigureOfTheWins) {
  const Json rows = Build({Level(0, 3, 4, 50.0), Level(1, 0, 4)})["rows"];
  EXPECT_EQ(rows[0]["winRate"], 0.75);
  EXPECT_EQ(rows[0]["medianTimeLeft"], 51.0);  // 50, 51, 52: the loss's 0 is not among them
  EXPECT_EQ(rows[0]["worstTimeLeft"], 50.0);
  EXPECT_EQ(rows[0]["medianTaps"], 13.5);
  EXPECT_EQ(rows[0]["barPeak"], 6);
  EXPECT_TRUE(rows[1]["medianTimeLeft"].is_null());
  EXPECT_TRUE(rows[1]["worstTimeLeft"].is_null());
  EXPECT_EQ(rows[0]["results"].size(), 4u);
}

TEST(DifficultyReport, APageWithoutScriptsWhoseRowsAreTheLevels) {
  LevelFigures noClock = Level(0, 1, 2);
  noClock.timeLimit.reset();
  for (PlayFigures& p : noClock.plays) p.timeLeft.reset();
  const std::string html = DifficultyReport::Html(Build({noClock, Level(1, 0, 2), Level(2, 2, 2)}));
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));  // the SVG namespace is no fetch
  EXPECT_EQ(html.find("https://"), std::string::npos);
  const std::regex row("<tr data-level=\"(\\d+)\"");
  std::vector<int> levels;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it)
    levels.push_back(std::stoi((*it)[1]));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2}));
  EXPECT_NE(html.find("id=\"shape-chart\""), std::string::npos);
  EXPECT_NE(html.find("id=\"win-rate-chart\""), std::string::npos);
}

}  // namespace
