/*
 * Reduces measured plays to an ordered JSON document, then draws the page from that JSON alone, so
 * both outputs carry the same rounded numbers. Build makes two passes: the first turns each
 * level's plays into a row and keeps the exact win rate, the second compares that rate with its
 * neighbours' median and sets the flag. Html and the chart helpers read the rows back by key, so a
 * key or flag word changed in Build must change there too. Write renders both texts and puts them
 * on disk. No state is kept between calls.
 */
#include "app/report/DifficultyReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace report {
namespace {

// Three decimals keep the JSON short and stable to compare: 2/3 becomes 0.667. Round on output,
// not before comparing, or a value near a threshold could change sides.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Keeps "no such figure" apart from a real zero: an absent value becomes null, which Cell later
// shows as a dash.
Json Number(std::optional<double> v) { return v ? Json(Round3(*v)) : Json(nullptr); }

// Takes its own copy because it sorts. An even count gives the mean of the middle two, so {1, 2,
// 4, 10} gives 3; an empty list gives no value rather than 0.
std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The five levels around `i` (fewer when there are fewer), shifted inwards at either end.
std::pair<size_t, size_t> Neighbourhood(size_t i, size_t count) {
  // The result is a half-open range. With 10 levels, index 4 gives [2, 7), index 0 gives [0, 5),
  // and index 9 starts at 7 but is pulled back to 5, giving [5, 10). The early return also keeps
  // `count - kSpan` from wrapping below zero, as both are unsigned.
  constexpr size_t kSpan = 5;
  if (count <= kSpan) return {0, count};
  size_t first = i >= kSpan / 2 ? i - kSpan / 2 : 0;
  first = std::min(first, count - kSpan);
  return {first, first + kSpan};
}

// Goes character by character, so the ampersand of an entity it has just written is not escaped
// again. Bytes outside the four cases, UTF-8 sequences included, pass through unchanged.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A cell's text: the JSON value as the JSON file writes it, a dash for null.
std::string Cell(const Json& v) {
  // The dash is already an HTML entity, so it must not go through Escape, which would turn its
  // ampersand into visible text.
  if (v.is_null()) return "&#8211;";
  if (v.is_string()) return Escape(v.get<std::string>());
  return v.dump();
}

// Fixed notation keeps exponents out of the SVG coordinates. One decimal is enough for positions;
// the axis labels of ShapeChart ask for none.
std::string Fixed(double v, int decimals = 1) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(decimals);
  s << v;
  return s.str();
}

// Plot geometry shared by both charts.
constexpr double kWidth = 760, kHeight = 260, kLeft = 56, kRight = 56, kTop = 20, kBottom = 40;
// What the margins leave is 648 by 200 units. SVG's y grows downwards, so a share s of full height
// is drawn at kTop + kPlotH * (1 - s).
constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;

// Centres each level in an equal slot: with 10 levels a slot is 64.8 wide and the first centre is
// at 56 + 32.4 = 88.4. Bars, lines and labels all use it, which keeps them aligned.
double XFor(size_t i, size_t count) { return kLeft + (static_cast<double>(i) + 0.5) * kPlotW / static_cast<double>(std::max<size_t>(count, 1)); }

// Level labels under the x axis, at most about twenty of them.
std::string LevelAxis(const Json& rows) {
  std::string svg;
  const size_t n = rows.size();
  // Rounds n / 20 up: 20 levels give step 1, 21 give step 2 and so 11 labels, 45 give step 3 and
  // 15 labels. The lower bound of 1 also keeps the loop advancing.
  const size_t step = std::max<size_t>(1, (n + 19) / 20);
  svg += "<line x1=\"" + Fixed(kLeft) + "\" y1=\"" + Fixed(kTop + kPlotH) + "\" x2=\"" + Fixed(kLeft + kPlotW) + "\" y2=\"" +
         Fixed(kTop + kPlotH) + "\" class=\"axis\"/>";
  for (size_t i = 0; i < n; i += step)
    svg += "<text x=\"" + Fixed(XFor(i, n)) + "\" y=\"" + Fixed(kTop + kPlotH + 16) + "\" text-anchor=\"middle\">" +
           std::to_string(rows[i]["level"].get<int>()) + "</text>";
  svg += "<text x=\"" + Fixed(kLeft + kPlotW / 2) + "\" y=\"" + Fixed(kHeight - 6) + "\" text-anchor=\"middle\">level</text>";
  return svg;
}

// Expects rows as Build finished them: winRate and neighbourhoodWinRate are shares from 0 to 1,
// and flag is null or one of the two flag words.
std::string WinRateChart(const Json& rows) {
  const size_t n = rows.size();
  std::string svg = "<svg id=\"win-rate-chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Fixed(kWidth) + " " +
                    Fixed(kHeight) + "\" role=\"img\" aria-label=\"win rate by level\">";
  for (int pct = 0; pct <= 100; pct += 25) {
    const double y = kTop + kPlotH * (1.0 - pct / 100.0);
    svg += "<line x1=\"" + Fixed(kLeft) + "\" y1=\"" + Fixed(y) + "\" x2=\"" + Fixed(kLeft + kPlotW) + "\" y2=\"" + Fixed(y) +
           "\" class=\"grid\"/><text x=\"" + Fixed(kLeft - 6) + "\" y=\"" + Fixed(y + 4) + "\" text-anchor=\"end\">" +
           std::to_string(pct) + "%</text>";
  }
  // A bar fills 70% of its slot, 45.4 units with 10 levels. The minimum of 1 keeps bars visible
  // once there are more than about 450 levels.
  const double barW = std::max(1.0, kPlotW / static_cast<double>(std::max<size_t>(n, 1)) * 0.7);
  std::string median;
  for (size_t i = 0; i < n; ++i) {
    const Json& r = rows[i];
    const double rate = r["winRate"].get<double>();
    // A rate of 0.75 gives a bar 150 high whose top is at y = 70. A rect grows downwards from its
    // y, so the height is taken off the baseline.
    const double h = kPlotH * rate;
    const std::string flag = r["flag"].is_null() ? "" : r["flag"].get<std::string>();
    const std::string cls = flag == "too hard" ? "bar hard" : flag == "too easy" ? "bar easy" : "bar";
    svg += "<rect class=\"" + cls + "\" x=\"" + Fixed(XFor(i, n) - barW / 2) + "\" y=\"" + Fixed(kTop + kPlotH - h) +
           "\" width=\"" + Fixed(barW) + "\" height=\"" + Fixed(h) + "\"><title>level " + std::to_string(r["level"].get<int>()) +
           ": " + Fixed(rate * 100.0) + "% won</title></rect>";
    // The median points are gathered during the bar loop but added after it, because SVG paints in
    // document order and the dashed line has to lie over the bars.
    const double y = kTop + kPlotH * (1.0 - r["neighbourhoodWinRate"].get<double>());
    median += (i ? " " : "") + Fixed(XFor(i, n)) + "," + Fixed(y);
  }
  svg += "<polyline class=\"median\" points=\"" + median + "\"/>";
  svg += LevelAxis(rows);
  svg += "</svg>";
  return svg;
}

std::string ShapeChart(const Json& rows) {
  const size_t n = rows.size();
  // Each series has its own scale, set by its largest value. Starting at 1 keeps the divisions
  // below away from zero when no level has a countdown or objects.
  double maxTime = 1.0, maxObjects = 1.0;
  for (const Json& r : rows) {
    if (!r["timeLimit"].is_null()) maxTime = std::max(maxTime, r["timeLimit"].get<double>());
    maxObjects = std::max(maxObjects, r["objects"].get<double>());
  }
  std::string svg = "<svg id=\"shape-chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Fixed(kWidth) + " " +
                    Fixed(kHeight) + "\" role=\"img\" aria-label=\"time limit and object count by level\">";
  for (int q = 0; q <= 4; ++q) {
    // The grid lines serve both axes: with a longest limit of 90 s and at most 60 objects, the
    // middle line at y = 120 reads 45 s on the left and 30 on the right.
    const double y = kTop + kPlotH * (1.0 - q / 4.0);
    svg += "<line x1=\"" + Fixed(kLeft) + "\" y1=\"" + Fixed(y) + "\" x2=\"" + Fixed(kLeft + kPlotW) + "\" y2=\"" + Fixed(y) +
           "\" class=\"grid\"/>";
    svg += "<text class=\"time\" x=\"" + Fixed(kLeft - 6) + "\" y=\"" + Fixed(y + 4) + "\" text-anchor=\"end\">" +
           Fixed(maxTime * q / 4.0, 0) + " s</text>";
    svg += "<text class=\"objects\" x=\"" + Fixed(kLeft + kPlotW + 6) + "\" y=\"" + Fixed(y + 4) + "\">" +
           Fixed(maxObjects * q / 4.0, 0) + "</text>";
  }
  // A level without a countdown breaks the time line.
  std::string time, objects;
  // True while a polyline tag in `time` still lacks its closing quote. Limits of 60, null, 90
  // therefore give two separate polylines instead of one line drawn across the gap.
  bool open = false;
  for (size_t i = 0; i < n; ++i) {
    const Json& r = rows[i];
    const double x = XFor(i, n);
    if (r["timeLimit"].is_null()) {
      if (open) time += "\"/>";
      open = false;
    } else {
      const double y = kTop + kPlotH * (1.0 - r["timeLimit"].get<double>() / maxTime);
      time += open ? " " : "<polyline class=\"time\" points=\"";
      time += Fixed(x) + "," + Fixed(y);
      open = true;
      // A polyline with a single point draws no line, so the dot is what shows a timed level
      // between two levels without a countdown.
      svg += "<circle class=\"time\" cx=\"" + Fixed(x) + "\" cy=\"" + Fixed(y) + "\" r=\"2.5\"/>";
    }
    objects += (i ? " " : "") + Fixed(x) + "," + Fixed(kTop + kPlotH * (1.0 - r["objects"].get<double>() / maxObjects));
  }
  // The loop closes a line at a gap; one that runs up to the last level is still open here and
  // would leave the markup broken.
  if (open) time += "\"/>";
  svg += time + "<polyline class=\"objects\" points=\"" + objects + "\"/>";
  svg += LevelAxis(rows);
  svg += "<text class=\"time\" x=\"" + Fixed(kLeft) + "\" y=\"12\">time limit (s)</text>";
  svg += "<text class=\"objects\" x=\"" + Fixed(kLeft + kPlotW) + "\" y=\"12\" text-anchor=\"end\">objects</text>";
  svg += "</svg>";
  return svg;
}

}  // namespace

// Rows come out in the order of `levels`, and neighbours are neighbours in that order, whatever
// the level numbers are. The caller therefore passes the levels in sequence.
Json DifficultyReport::Build(const ReportSettings& settings, const std::vector<LevelFigures>& levels) {
  Json report;
  report["from"] = settings.from;
  report["levels"] = settings.levels;
  report["runs"] = settings.runs;
  report["pace"] = Round3(settings.pace);
  report["mistakes"] = Round3(settings.mistakes);
  report["flagPoints"] = kFlagPoints;
  Json rows = Json::array();
  std::vector<double> rates;
  for (const LevelFigures& level : levels) {
    int wins = 0, barPeak = 0;
    double blind = 0.0;
    std::vector<double> left, taps;
    Json plays = Json::array();
    for (const PlayFigures& p : level.plays) {
      wins += p.won;
      barPeak = std::max(barPeak, p.barPeak);
      blind = std::max(blind, p.blindSeconds);
      taps.push_back(p.taps);
      // Losses are left out here but keep their own timeLeft in `results`, so medianTimeLeft and
      // worstTimeLeft are null for a level that was never won.
      if (p.won && p.timeLeft) left.push_back(*p.timeLeft);
      Json play;
      play["seed"] = p.seed;
      play["won"] = p.won;
      play["seconds"] = Round3(p.seconds);
      play["taps"] = p.taps;
      play["barPeak"] = p.barPeak;
      play["timeLeft"] = Number(p.timeLeft);
      play["blindSeconds"] = Round3(p.blindSeconds);
      plays.push_back(std::move(play));
    }
    // A level without plays gets 0 instead of a division by zero, and that 0 takes part in its
    // neighbours' medians. The exact rate goes to `rates`; the row holds the rounded one.
    const double rate = level.plays.empty() ? 0.0 : static_cast<double>(wins) / static_cast<double>(level.plays.size());
    rates.push_back(rate);
    Json row;
    row["level"] = level.level;
    row["timeLimit"] = Number(level.timeLimit);
    row["objects"] = level.objects;
    row["plays"] = level.plays.size();
    row["wins"] = wins;
    row["winRate"] = Round3(rate);
    // Time left is a figure of the wins: a loss has none worth the name.
    row["medianTimeLeft"] = Number(Median(left));
    // min_element on an empty list returns its end, which must not be dereferenced, hence the
    // check first.
    row["worstTimeLeft"] = Number(left.empty() ? std::nullopt : std::optional<double>(*std::min_element(left.begin(), left.end())));
    row["medianTaps"] = Number(Median(taps));
    row["barPeak"] = barPeak;
    row["longestBlindSeconds"] = Round3(blind);
    // Tested on the exact value: a spell of 4.9996 s is printed as 5.0 but does not count as
    // unseen.
    row["unseen"] = blind >= kUnseenSeconds;
    // These two are placeholders for the second pass. The JSON type keeps insertion order, so
    // setting them here fixes their place before `results`, and later assignments replace the
    // value without moving the key.
    row["neighbourhoodWinRate"] = 0.0;
    row["flag"] = nullptr;
    row["results"] = std::move(plays);
    rows.push_back(std::move(row));
  }
  // Needs a pass of its own, since a level's neighbourhood includes levels that come after it.
  for (size_t i = 0; i < rates.size(); ++i) {
    const auto [first, last] = Neighbourhood(i, rates.size());
    // The dereference holds because the loop runs only when there is a level, and the range then
    // has at least one entry. The level's own rate is part of its median.
    const double around = *Median(std::vector<double>(rates.begin() + first, rates.begin() + last));
    // Worked out from unrounded rates. Binary fractions miss round numbers slightly: 0.4 against
    // 0.6 comes to a hair above -20.
    const double points = (rates[i] - around) * 100.0;
    rows[i]["neighbourhoodWinRate"] = Round3(around);
    // A hair of slack: 2/3 against 1/3 is 33.33 points, exact ties must flag too.
    if (points <= -kFlagPoints + 1e-9) rows[i]["flag"] = "too hard";
    else if (points >= kFlagPoints - 1e-9) rows[i]["flag"] = "too easy";
  }
  report["rows"] = std::move(rows);
  return report;
}

std::string DifficultyReport::Html(const Json& report) {
  // Expects the whole document from Build. The report is const, so reading a missing key does not
  // add a null as it would on a mutable object; it is undefined behaviour in the JSON library.
  const Json& rows = report["rows"];
  // The content policy lets inline styles through and blocks other loads, so a script, web font or
  // linked image added to the page would not work without changing it as well.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<title>Trinket difficulty report</title>\n<style>\n"
      "body{font-family:sans-serif;margin:24px;color:#222;max-width:960px}\n"
      "table{border-collapse:collapse;font-size:14px}th,td{border:1px solid #ccc;padding:4px 8px;text-align:right}\n"
      "th{background:#f2f2f2}tr.hard td{background:#fde2e2}tr.easy td{background:#e2f0fd}\n"
      "svg{width:100%;max-width:760px;height:auto;font-size:11px;display:block;margin:8px 0 24px}\n"
      ".axis{stroke:#444}.grid{stroke:#e4e4e4}.bar{fill:#8aa}.bar.hard{fill:#d55}.bar.easy{fill:#58c}\n"
      ".median{fill:none;stroke:#333;stroke-dasharray:4 3}\n"
      "polyline.time{fill:none;stroke:#c60;stroke-width:2}circle.time{fill:#c60}text.time{fill:#c60}\n"
      "polyline.objects{fill:none;stroke:#36a;stroke-width:2}text.objects{fill:#36a}\n"
      "</style>\n</head>\n<body>\n<h1>Difficulty report</h1>\n";
  // The last level is from + levels - 1, so 10 levels from 1 read "Levels 1 to 10". The seed range
  // is derived from the run count, not read from the plays, so it holds only if the caller numbers
  // the seeds that way.
  html += "<p>Levels " + std::to_string(report["from"].get<int>()) + " to " +
          std::to_string(report["from"].get<int>() + report["levels"].get<int>() - 1) + ", " +
          std::to_string(report["runs"].get<int>()) + " plays each (seeds 1 to " + std::to_string(report["runs"].get<int>()) +
          "), by a bot that takes " + report["pace"].dump() + " s a pick, taps only what the camera shows, uses no powerups and "
          "no continues, and with chance " + report["mistakes"].dump() +
          " a pick takes a kind it holds no pair of. Each play starts from stored defaults at its level, with the time setting "
          "that the levels before it in this report left. A level is flagged when its win rate lies " +
          report["flagPoints"].dump() + " points or more below (too hard) or above (too easy) the median of the five levels around it.</p>\n";
  html += "<h2>Win rate</h2>\n<p>Bars: the win rate; dashed: the median of the five levels around each. Red: too hard, blue: too easy.</p>\n";
  html += WinRateChart(rows) + "\n";
  html += "<h2>The shape of the game</h2>\n<p>Orange: the time limit (left axis); blue: the objects in the level (right axis). "
          "A gap in the orange line is a level without a countdown.</p>\n";
  html += ShapeChart(rows) + "\n";
  html += "<h2>Per level</h2>\n<table id=\"levels\">\n<thead><tr><th>level</th><th>time limit (s)</th><th>objects</th>"
          "<th>plays</th><th>wins</th><th>win rate</th><th>median time left (s)</th><th>worst time left (s)</th>"
          "<th>median taps</th><th>fullest bar</th><th>longest blind spell (s)</th><th>flag</th></tr></thead>\n<tbody>\n";
  for (const Json& r : rows) {
    const std::string flag = r["flag"].is_null() ? "" : r["flag"].get<std::string>();
    std::string cls = flag == "too hard" ? "hard" : flag == "too easy" ? "easy" : "";
    std::string flagText = flag;
    // The sight note is independent of the win rate: it can stand alone or follow a flag, as in
    // "too hard; an object out of sight", and it does not colour the row.
    if (r["unseen"].get<bool>()) flagText += std::string(flagText.empty() ? "" : "; ") + "an object out of sight";
    html += "<tr data-level=\"" + std::to_string(r["level"].get<int>()) + "\"" + (cls.empty() ? "" : " class=\"" + cls + "\"") + ">";
    // The keys must stay in the order of the header cells above; the flag follows separately
    // because its text is composed here.
    for (const char* key : {"level", "timeLimit", "objects", "plays", "wins", "winRate", "medianTimeLeft", "worstTimeLeft",
                            "medianTaps", "barPeak", "longestBlindSeconds"})
      html += std::string("<td data-key=\"") + key + "\">" + Cell(r[key]) + "</td>";
    html += "<td data-key=\"flag\">" + Escape(flagText) + "</td></tr>\n";
  }
  html += "</tbody>\n</table>\n</body>\n</html>\n";
  return html;
}

std::string DifficultyReport::Write(const std::filesystem::path& dir, const Json& report) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot make " + dir.string() + ": " + ec.message();
  // Both texts are complete before the first file is opened, so existing reports are not truncated
  // until rendering has succeeded.
  const std::pair<const char*, std::string> files[] = {{"report.json", report.dump(1) + "\n"}, {"report.html", Html(report)}};
  for (const auto& [name, text] : files) {
    const std::filesystem::path path = dir / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing pushes buffered text out, so this one check covers a failed open, write or flush.
    // If the second file fails, the first has already been replaced.
    if (!out.flush()) return "cannot write " + path.string();
  }
  return {};
}

}  // namespace report
