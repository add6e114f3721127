// The level records: the shipped file is valid, and every kind of bad record is named and replaced.
#include <gtest/gtest.h>

#include <fstream>

#include "content/levels/LevelRecords.h"
#include "engine/core/Log.h"

using content::LevelRecord;

namespace {

// Guards the shipped data: loading it must log nothing at all, and from one level to the next
// itemNo may stay or rise by one, but never fall or jump.
TEST(LevelRecords, TheBuiltInLevelsAreValidAndGrowGently) {
  engine::Log log;
  log.SetStderr(false);
  log.SetCapture(true);
  const std::vector<LevelRecord> levels = content::LoadBuiltInLevels(log);
  // The message is only evaluated when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.Captured().empty()) << log.Captured().front().text;
  ASSERT_EQ(levels.size(), 30u);
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].itemNo, levels[i - 1].itemNo) << "level " << i;
    EXPECT_LE(levels[i].itemNo - levels[i - 1].itemNo, 1) << "level " << i;
    EXPECT_FALSE(levels[i].word.empty());
  }
}

// Each case goes through a real file and must meet three promises: an error line that says what is
// wrong, a full set of 30 levels that passes validation, and an empty word in the place of the bad
// record.
TEST(LevelRecords, EachBadRecordIsNamedAndReplacedBySafeOne) {
  struct Case {
    const char* json;
    const char* error;  // a piece of the logged line
    // For a file that is too short, this is the first level that had to be added: 1 when only
    // level 0 was given.
    size_t badIndex;
  };
  const Case cases[] = {
      {R"({"levels":[{"word":"TOOLONGWORD","itemNo":1}]})", "level 0 \"TOOLONGWORD\": 11 letters do not fit", 0},
      {R"({"levels":[{"word":"OK","itemNo":1},{"word":"A?B","itemNo":1}]})", "level 1 \"A?B\": no letter template for '?'", 1},
      {R"({"levels":[{"word":"CAT","itemNo":-2}]})", "level 0 \"CAT\": itemNo -2 is negative", 0},
      {R"({"levels":[{"word":"CAT"}]})", "level 0: needs a string \"word\" and a whole number \"itemNo\"", 0},
      {R"([1,2,3])", "not an object with a \"levels\" array", 0},
      {R"({"levels":[{"word":"CAT","itemNo":1}]})", "only 1 level records; the game needs 30", 1},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "trinket-levels-test.json";
    // All cases share one file. Opening it truncates the previous case, and the temporary stream
    // closes before LoadLevels reads it.
    std::ofstream(file) << c.json;
    engine::Log log;
    log.SetStderr(false);
    log.SetCapture(true);
    const std::vector<LevelRecord> levels = content::LoadLevels(file, log);
    bool named = false;
    // One bad file can cause several lines, so any of them may match, but it must be logged as an
    // error.
    for (const auto& line : log.Captured()) named |= line.level == engine::LogLevel::Error && line.text.find(c.error) != std::string::npos;
    EXPECT_TRUE(named) << c.json;
    // Stops the test before badIndex is used on a list that is too short.
    ASSERT_EQ(levels.size(), 30u) << "missing records are filled in";
    EXPECT_TRUE(content::ValidateLevels(levels).empty()) << c.json;
    EXPECT_TRUE(levels[c.badIndex].word.empty()) << "a bad record is replaced by a plain one: " << c.json;
  }
}

TEST(LevelRecords, AMissingFileIsReportedAndTheGameStillGetsThirtyLevels) {
  engine::Log log;
  log.SetStderr(false);
  log.SetCapture(true);
  const auto levels = content::LoadLevels("/nonexistent/levels.json", log);
  EXPECT_EQ(levels.size(), 30u);
  ASSERT_FALSE(log.Captured().empty());
  // The read failure must be the first line, ahead of anything logged about filling in levels.
  EXPECT_NE(log.Captured().front().text.find("cannot read"), std::string::npos);
}

}  // namespace
