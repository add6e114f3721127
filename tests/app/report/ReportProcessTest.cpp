// trinket-sim --report as a program: both files written, the same bytes for the same arguments,
// and a page that a real browser opens with no network, no console message and one table row per
// level, saying what the JSON says.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written, which the same-bytes checks rely on. A file that can't
// be opened reads as an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder, removed at the end.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "trinket-report-test-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer it is given, so the pattern must be a writable
    // string.
    path = ::mkdtemp(pattern.data());
  }
  // Runs as well when an ASSERT or the skip leaves the test early.
  ~TempFolder() { fs::remove_all(path); }
};

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Debian's Chromium, found on PATH.
std::string Chromium() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((fs::path(dir) / "chromium").c_str(), X_OK) == 0) return (fs::path(dir) / "chromium").string();
  return {};
}

// The numbers the page shows for a JSON value: the JSON's own text, a dash for null.
std::string CellText(const nlohmann::json& v) { return v.is_null() ? "\xE2\x80\x93" : v.dump(); }

// The two runs share their arguments but not their folder, so equal bytes also show that the
// output path does not leak into the files. The first folder, out, does not exist yet, so the
// program has to create it.
TEST(ReportProcess, LevelsZeroToFourThreeRunsInABrowser) {
  TempFolder a, b;
  const std::string args = " --levels 5 --runs 3 --from 0 --pace 1.5 --mistakes 0.1 2>/dev/null";
  ASSERT_EQ(Shell(std::string(TRINKET_SIM_EXE) + " --report " + Quote(a.path / "out") + args), 0);
  ASSERT_EQ(Shell(std::string(TRINKET_SIM_EXE) + " --report " + Quote(b.path) + args), 0);
  const std::string html = Read(a.path / "out" / "report.html"), json = Read(a.path / "out" / "report.json");
  EXPECT_EQ(html, Read(b.path / "report.html"));
  EXPECT_EQ(json, Read(b.path / "report.json"));

  const nlohmann::json report = nlohmann::json::parse(json);
  const nlohmann::json& rows = report["rows"];
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rows[i]["level"], i);
    EXPECT_EQ(rows[i]["plays"], 3);
    EXPECT_EQ(rows[i]["results"].size(), 3u);
  }
  EXPECT_TRUE(rows[0]["timeLimit"].is_null()) << "the first level has no countdown";
  EXPECT_GT(rows[1]["timeLimit"].get<double>(), 0.0);

  const std::string chromium = Chromium();
  // The skip stands after the checks on the files themselves, so those still count on a machine
  // without a browser.
  if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/setup.sh installs it)";
  TempFolder profile;
  const fs::path dom = profile.path / "dom.html", log = profile.path / "console.txt";
  // Chromium won't start as root with its sandbox on, hence the switch for user 0. The page as
  // built goes to stdout and the log to stderr, each into its own file.
  std::string command = chromium +
                        " --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update"
                        " --disable-sync --user-data-dir=" + Quote(profile.path / "profile") +
                        (::geteuid() == 0 ? " --no-sandbox" : "") + " --enable-logging=stderr --v=0 --dump-dom " +
                        Quote("file://" + (a.path / "out" / "report.html").string()) + " >" + Quote(dom) + " 2>" + Quote(log);
  ASSERT_EQ(Shell("timeout 120 " + command), 0) << Read(log);
  const std::string console = Read(log);
  EXPECT_EQ(console.find(":CONSOLE"), std::string::npos) << console;

  // The table as the browser built it: one row per level, each cell the JSON's figure.
  const std::string page = Read(dom);
  // The dot does not match a line break in this regex grammar, so a row is found only if it stands
  // on one line.
  const std::regex rowPattern("<tr data-level=\"(\\d+)\"[^>]*>(.*?)</tr>");
  const std::regex cellPattern("<td data-key=\"(\\w+)\">([^<]*)</td>");
  int seen = 0;
  for (auto row = std::sregex_iterator(page.begin(), page.end(), rowPattern); row != std::sregex_iterator(); ++row, ++seen) {
    // Stops before a sixth row could index past the end of rows.
    ASSERT_LT(seen, 5);
    EXPECT_EQ(std::stoi((*row)[1]), seen);
    const std::string cells = (*row)[2];
    int checked = 0;
    for (auto cell = std::sregex_iterator(cells.begin(), cells.end(), cellPattern); cell != std::sregex_iterator(); ++cell) {
      const std::string key = (*cell)[1];
      // A flag can be a text, and CellText would expect the JSON quotes around it.
      if (key == "flag") continue;
      EXPECT_EQ((*cell)[2].str(), CellText(rows[seen][key])) << "level " << seen << ", " << key;
      ++checked;
    }
    // The count catches cells that the pattern skipped, whose figures would otherwise go
    // unchecked.
    EXPECT_EQ(checked, 11) << cells;
  }
  EXPECT_EQ(seen, 5);
  EXPECT_NE(page.find("<svg id=\"shape-chart\""), std::string::npos);
}

// Bad arguments end with code 2 before anything is written: a missing --levels or --runs, a value
// out of range, or an option that does not go with --report. The folder name is fixed, so it must
// not exist before the test either.
TEST(ReportProcess, RefusesWhatItCannotDo) {
  const std::string exe = std::string(TRINKET_SIM_EXE) + " --report /tmp/never-written";
  for (const char* bad : {" --levels 5", " --runs 3", " --levels 5 --runs 3 --powerups", " --levels 5 --runs 3 --mistakes 2",
                          " --levels 5 --runs 3 --pace 0", " --levels 5 --runs 3 --autoplay"})
    EXPECT_EQ(Shell(exe + bad + " 2>/dev/null"), 2) << bad;
  EXPECT_FALSE(fs::exists("/tmp/never-written"));
}

}  // namespace
