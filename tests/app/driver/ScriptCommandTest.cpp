// The script language: what each line parses to, and which lines are refused.
#include <gtest/gtest.h>

#include "app/driver/JsonMatch.h"
#include "app/driver/ScriptCommand.h"

using driver::Json;
using driver::JsonMatch;
using driver::ScriptCommand;
using Kind = ScriptCommand::Kind;

// Each row expects the fields its command doesn't use to be empty or zero, so an argument that
// lands in the wrong field fails too: window 720 1280 puts 720 in number and 1280 in index. Wait,
// click and expect have tests of their own below.
TEST(Script, ParsesEveryCommand) {
  struct Case {
    const char* line;
    Kind kind;
    std::string name;
    int number;
    int index;
    float real;
  };
  const Case cases[] = {
      {"set int SavedLevel 5", Kind::SetInt, "SavedLevel", 5, 0, 0.f},
      {"set int TotalGold -3", Kind::SetInt, "TotalGold", -3, 0, 0.f},
      {"set float TimeSetting 12.5", Kind::SetFloat, "TimeSetting", 0, 0, 12.5f},
      {"boot", Kind::Boot, "", 0, 0, 0.f},
      {"  press   PlayButton  ", Kind::Press, "PlayButton", 0, 0, 0.f},
      {"tap 37", Kind::Tap, "", 37, 0, 0.f},
      {"tap 37 2 # the third", Kind::Tap, "", 37, 2, 0.f},
      {"frames 0", Kind::Frames, "", 0, 0, 0.f},
      {"frames 90", Kind::Frames, "", 90, 0, 0.f},
      {"native report 1", Kind::Native, "report", 1, 0, 0.f},
      {"native report-from-thread 3", Kind::Native, "report-from-thread", 3, 0, 0.f},
      {"native channel -1", Kind::Native, "channel", -1, 0, 0.f},
      {"key Escape", Kind::Key, "Escape", 0, 0, 0.f},
      {"window 720 1280", Kind::Window, "", 720, 1280, 0.f},
      {"dump", Kind::Dump, "", 0, 0, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ScriptCommand::Parsed parsed = ScriptCommand::Parse(c.line);
    // Both checks come before the dereferences below, because a blank or comment line parses
    // without an error yet holds no command.
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    ASSERT_TRUE(parsed.command);
    EXPECT_EQ(parsed.command->kind, c.kind);
    EXPECT_EQ(parsed.command->name, c.name);
    EXPECT_EQ(parsed.command->number, c.number);
    EXPECT_EQ(parsed.command->index, c.index);
    EXPECT_FLOAT_EQ(parsed.command->real, c.real);
  }
}

TEST(Script, WaitRoundsUpToWholeFrames) {
  const struct {
    const char* line;
    int frames;
  } cases[] = {{"wait 0", 0}, {"wait 0.5", 30}, {"wait 1", 60}, {"wait 0.01", 1}, {"wait 0.7", 42}, {"wait 2.6", 156},
               // Values whose nearest float lies a hair above a whole frame.
               {"wait 0.6", 36}, {"wait 1.1", 66}, {"wait 1.2", 72}, {"wait 2.4", 144},
               {"wait 86400", 5184000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = ScriptCommand::Parse(c.line);
    ASSERT_TRUE(parsed.command) << parsed.error;
    EXPECT_EQ(parsed.command->kind, Kind::Wait);
    EXPECT_EQ(parsed.command->number, c.frames);
  }
}

TEST(Script, ExpectTakesAPointerAndTheRestOfTheLineAsJson) {
  auto parsed = ScriptCommand::Parse(R"(expect /gm/tileBar [37, 37, 4]   # after the merge)");
  ASSERT_TRUE(parsed.command) << parsed.error;
  EXPECT_EQ(parsed.command->path, "/gm/tileBar");
  // Compared as parsed JSON, so the spaces inside the array make no difference.
  EXPECT_EQ(parsed.command->value, Json::parse("[37,37,4]"));

  // A '#' inside a string is text, not a comment.
  parsed = ScriptCommand::Parse(R"(expect /log/0 "score # \"high\"" # a comment)");
  ASSERT_TRUE(parsed.command) << parsed.error;
  // Finding the comment means following the string's escapes: the escaped quotes do not close it,
  // so the first # is kept and the second, after the real closing quote, starts the comment.
  EXPECT_EQ(parsed.command->value, Json("score # \"high\""));
}

TEST(Script, AClickIsAPointOfTheGameView) {
  const auto parsed = ScriptCommand::Parse("click 540 1919.5");
  ASSERT_TRUE(parsed.command) << parsed.error;
  EXPECT_EQ(parsed.command->kind, Kind::Click);
  EXPECT_EQ(parsed.command->point, glm::vec2(540.f, 1919.5f));
}

// Deeper values would exhaust the stack when copied or printed; the bound says so.
TEST(Script, AnExpectValueNestsAtMostSixtyFourDeep) {
  const auto nested = [](int depth) { return "expect /gm " + std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(ScriptCommand::Parse(nested(64)).Ok());
  // 65 is the first depth past the limit, and 50000 has to be turned away with the same message
  // rather than by running out of stack.
  for (int depth : {65, 50000}) {
    const auto parsed = ScriptCommand::Parse(nested(depth));
    EXPECT_NE(parsed.error.find("deeper than 64"), std::string::npos) << depth << ": " << parsed.error;
  }
  EXPECT_TRUE(ScriptCommand::Parse("expect /log/0 \"" + std::string(100, '[') + "\"").Ok()) << "brackets in a string";
}

TEST(Script, AWholeTextParsesWithoutRunningAndStopsAtItsFirstBadLine) {
  const driver::ParsedScript script = driver::ParseScript("boot\r\n# note\n\npress PlayButton\nwait 1");
  ASSERT_TRUE(script.Ok()) << script.error;
  ASSERT_EQ(script.lines.size(), 3u);
  EXPECT_EQ(script.lines[1].number, 4);
  EXPECT_EQ(script.lines[2].command.number, 60);

  const driver::ParsedScript bad = driver::ParseScript("boot\njump\nboot now\n");
  EXPECT_FALSE(bad.Ok());
  EXPECT_EQ(bad.errorLine, 2);
  EXPECT_EQ(bad.error, "unknown command 'jump'");
  EXPECT_TRUE(bad.lines.empty());
}

// Parsing has a third outcome besides a command and an error: neither. The lone carriage return is
// what a blank line with Windows line ends leaves after splitting at the newline.
TEST(Script, BlankLinesAndCommentsAreNothing) {
  for (const char* line : {"", "   ", "# just a note", "   # indented note", "\r"}) {
    const auto parsed = ScriptCommand::Parse(line);
    EXPECT_TRUE(parsed.Ok()) << line;
    EXPECT_FALSE(parsed.command) << line;
  }
}

// Names are case-sensitive, extra words are refused rather than ignored, and numbers must fit
// their type and range. For example, wait 4e7 would be 2,400,000,000 frames, more than a 32-bit
// int holds, and expect /scene Play fails because Play without quotes is not JSON.
TEST(Script, RefusesMalformedLines) {
  for (const char* line : {"jump", "Boot", "boot now", "set", "set int", "set bool Key 1", "set int Key", "set int Key 1.5",
                           "set int Key 1 2", "set float Key abc", "set float Key nan", "press", "press A B", "tap",
                           "tap A", "tap 37 -1", "tap 37 x", "tap 37 1 2", "frames", "frames -1", "frames 1.5",
                           "wait", "wait -1", "wait soon", "wait 4e7", "wait 1e400", "native", "native SUCC", "native report", "native report x",
                           "native channel 2 3", "native remote", "native throw", "native throw a b", "dump now", "expect", "expect /gm",
                           "expect gm 1", "expect /gm [1,", "expect /scene Play",
                           "click", "click 10", "click 10 x", "click -1 5", "click 5 1921", "click nan 3", "click 1 2 3",
                           "key", "key A B", "window", "window 540", "window 10 10", "window 540 960 1", "window 99999 960"}) {
    const auto parsed = ScriptCommand::Parse(line);
    EXPECT_FALSE(parsed.Ok()) << "accepted: " << line;
    EXPECT_FALSE(parsed.command) << line;
  }
}

TEST(Script, NativeTextsAreTheRestOfTheLineAndNullIsNone) {
  const struct {
    const char* line;
    const char* what;
    const char* key;
    // Held as JSON so that null and the empty text stay apart: native email gives an empty text,
    // native email null gives null.
    Json text;
  } cases[] = {
      {"native email kefu@example.com", "email", "", "kefu@example.com"},
      {"native email", "email", "", ""},
      {"native email null", "email", "", nullptr},
      {"native screen 720x1280 # a phone", "screen", "", "720x1280"},
      {"native remote is_shen_he  true words ", "remote", "is_shen_he", "true words"},
      {"native remote is_shen_he null", "remote", "is_shen_he", nullptr},
      {"native throw getChannel", "throw", "getChannel", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = ScriptCommand::Parse(c.line);
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    EXPECT_EQ(parsed.command->name, c.what);
    EXPECT_EQ(parsed.command->key, c.key);
    EXPECT_EQ(parsed.command->value, c.text);
  }
}

// The rows bracket the tolerance: a difference of 0.00005 matches and 0.0002 does not, and it
// applies inside arrays and objects too. Array order and length count, object key order does not,
// and an extra key in the actual value is a mismatch.
TEST(ScriptJson, NumbersMatchWithinTheToleranceEverythingElseExactly) {
  const struct {
    const char* expected;
    Json actual;
    bool matches;
  } cases[] = {
      {"300", Json(300.0), true},
      {"0.5", JsonMatch::Float(0.50005f), true},
      {"0.5", JsonMatch::Float(0.4998f), false},
      {"[1, 2.0]", Json::parse("[1.00001, 2]"), true},
      {"[1, 2]", Json::parse("[1, 2, 3]"), false},
      {"[1, 2]", Json::parse("[2, 1]"), false},
      {R"({"a": 1, "b": [true]})", Json::parse(R"({"b": [true], "a": 1.00002})"), true},
      {R"({"a": 1})", Json::parse(R"({"a": 1, "b": 2})"), false},
      {R"("05:00")", Json("05:00"), true},
      {R"("05:00")", Json("5:00"), false},
      {"false", Json(0), false},
      {"null", Json(false), false},
      {"null", Json(nullptr), true},
      {"[]", Json::array(), true},
      {"{}", Json::object(), true},
      {"[]", Json::object(), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JsonMatch::Matches(Json::parse(c.expected), c.actual), c.matches) << c.expected << " vs " << c.actual.dump();
}

// Widened to double, 0.1f would print as 0.10000000149011612; the expected text is the short form
// that reads back as the same float. JSON has no NaN, so that becomes null.
TEST(ScriptJson, FloatsPrintAsTheFloatDoes) {
  EXPECT_EQ(JsonMatch::Float(0.1f).dump(), "0.1");
  EXPECT_EQ(JsonMatch::Float(299.00024f).dump(), "299.00024");
  EXPECT_EQ(JsonMatch::Float(300.f).dump(), "300.0");
  EXPECT_TRUE(JsonMatch::Float(std::numeric_limits<float>::quiet_NaN()).is_null());
}
