/*
 * Exercises the settings store, the data folder lock and the default data path with real files,
 * real processes and the real environment. Tests built on the fixture get their own scratch folder
 * and a captured log, write a settings file or let the store write one, then build a second store
 * on the same folder to see what a restart would read. Errors are checked by counting captured log
 * lines, so the order of reads and log checks matters. Crashes are played out by a hook that
 * throws just before the rename, and by child processes that exit or are killed.
 */
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/DataFolderLock.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new instance, so neither files nor log lines carry over from one test to the
// next. The stores built in a test share log_, so a count of error lines covers them all together.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // and afterwards it holds the name of the folder that was created.
    std::string pattern = (fs::temp_directory_path() / "trinket-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dir_ = root_ / "data";
    log_.SetStderr(false);
    log_.SetCapture(true);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Creates missing parent folders first, so a test can plant a file before any store has made
  // dir_. Binary mode keeps the bytes exact, which the later comparisons with ReadFile rely on.
  void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Taking the captured lines also empties the capture, so each call reports only the errors since
  // the last one. Lines of other levels are discarded along the way; a test that wants to see
  // those must call TakeCaptured itself.
  std::vector<std::string> ErrorLines() {
    std::vector<std::string> errors;
    for (const engine::LogLine& line : log_.TakeCaptured()) {
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
  }
  // Needs dir_ to exist, because directory_iterator throws on a missing folder. The prefix must
  // stand at the start of the name, so settings.json itself does not count.
  std::vector<fs::path> SetAsideFiles() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().rfind("settings.json.bad-", 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  // Looks for ".tmp" anywhere in the name rather than at its end, since temporary names go on
  // after it, as in settings.json.tmp-123-1.
  std::vector<fs::path> TempFiles() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().find(".tmp") != std::string::npos) found.push_back(entry.path());
    }
    return found;
  }

  fs::path root_;
  fs::path dir_;  // missing until the first write
  engine::Log log_;
};

TEST_F(SettingsFiles, ValuesSurviveAReloadWithTheirTypes) {
  {
    // The inner scope ends this store before the reload, so the values below can only have come
    // from the file. No save call is made: each setter writes by itself.
    engine::Settings settings(dir_, &log_);
    EXPECT_FALSE(settings.HasKey("SavedLevel"));
    settings.SetInt("SavedLevel", 3);
    settings.SetInt("SavedLevel", 4);
    settings.SetInt("Coins", -12);
    settings.SetFloat("TimeSetting", 300.0f);  // whole: must still read back as a float
    settings.SetFloat("Volume", 0.1f);
  }
  EXPECT_TRUE(fs::exists(dir_ / "settings.json"));
  EXPECT_EQ(TempFiles(), std::vector<fs::path>{}) << "a finished write leaves no temporary file";

  engine::Settings reloaded(dir_, &log_);
  EXPECT_EQ(reloaded.GetInt("SavedLevel", 0), 4);
  EXPECT_EQ(reloaded.GetInt("Coins", 0), -12);
  EXPECT_EQ(reloaded.GetFloat("TimeSetting", 0.0f), 300.0f);
  // Compared without a tolerance: 0.1f has no exact binary form, so the text in the file must
  // carry enough digits to give back the very same float.
  EXPECT_EQ(reloaded.GetFloat("Volume", 0.0f), 0.1f);
  // Five set calls but four keys, because the second SavedLevel replaces the first.
  EXPECT_EQ(reloaded.Values().size(), 4u);
  EXPECT_TRUE(std::holds_alternative<float>(reloaded.Values().at("TimeSetting")));

  // A whole float reads as an integer and an integer as a float; a fraction is no integer.
  EXPECT_EQ(reloaded.GetInt("TimeSetting", -1), 300);
  EXPECT_EQ(reloaded.GetFloat("SavedLevel", -1.0f), 4.0f);
  EXPECT_EQ(reloaded.GetInt("Volume", -1), -1);
  EXPECT_EQ(reloaded.GetInt("Missing", 7), 7);
  EXPECT_TRUE(log_.TakeCaptured().empty()) << "a first run with no file logs nothing";
}

// The hook runs when the temporary file is complete but has not yet replaced settings.json.
// Throwing there leaves the disk as a power cut would: the old file with 5, and a temporary file
// with 6.
TEST_F(SettingsFiles, CrashBeforeRenameKeepsTheOldFile) {
  // Declared outside the block because the path is needed after the store that owns it is gone. It
  // is filled in before the hook is installed, as the hook reads it through a reference.
  fs::path leftover;
  {
    engine::Settings settings(dir_, &log_);
    settings.SetInt("SavedLevel", 5);
    bool tempWasComplete = false;
    leftover = settings.TempPath();
    settings.SetBeforeRenameHookForTest([&] {
      tempWasComplete = ReadFile(leftover).find("\"SavedLevel\": 6") != std::string::npos;
      throw std::runtime_error("power cut");
    });
    EXPECT_THROW(settings.SetInt("SavedLevel", 6), std::runtime_error);
    EXPECT_TRUE(tempWasComplete);
    // The value in memory changes even though the save threw, so memory and disk now disagree, 6
    // against 5.
    EXPECT_EQ(settings.GetInt("SavedLevel", 0), 6);
  }
  ASSERT_TRUE(fs::exists(leftover)) << "the crash leaves its half-done write behind";

  engine::Settings afterRestart(dir_, &log_);
  // Still 5: a complete temporary file that was never renamed is not taken as the newer settings,
  // and its presence is no error.
  EXPECT_EQ(afterRestart.GetInt("SavedLevel", 0), 5);
  EXPECT_TRUE(ErrorLines().empty());
  afterRestart.SetInt("SavedLevel", 6);
  EXPECT_EQ(engine::Settings(dir_, &log_).GetInt("SavedLevel", 0), 6);
}

TEST_F(SettingsFiles, SeveralKeysAreOneChangeThatLandsWholeOrNotAtAll) {
  engine::Settings settings(dir_, &log_);
  settings.SetMany({{"SavedLevel", 1}, {"TotalPoint", 90}, {"TotalGold", 125}});
  // Counting starts after the first SetMany, so the single rename expected below belongs to the
  // second call alone, although that one changes four keys and adds one of them.
  int renames = 0;
  settings.SetBeforeRenameHookForTest([&] { ++renames; });
  settings.SetMany({{"SavedLevel", 2}, {"TotalPoint", 180}, {"TotalGold", 150}, {"TimeSetting", 285.0f}});
  EXPECT_EQ(renames, 1);
  {
    engine::Settings reloaded(dir_, &log_);
    EXPECT_EQ(reloaded.GetInt("SavedLevel", 0), 2);
    EXPECT_EQ(reloaded.GetInt("TotalPoint", 0), 180);
    EXPECT_EQ(reloaded.GetInt("TotalGold", 0), 150);
    EXPECT_EQ(reloaded.GetFloat("TimeSetting", 0.0f), 285.0f);
  }

  // A crash before the rename: on disk the step has not happened, not a third of it.
  settings.SetBeforeRenameHookForTest([] { throw std::runtime_error("killed"); });
  EXPECT_THROW(settings.SetMany({{"SavedLevel", 3}, {"TotalPoint", 270}, {"TotalGold", 175}}), std::runtime_error);
  // Read through a new store, because the old one may already hold the values whose save was cut
  // short. All three keys must come from the earlier step: 2, 180 and 150, with no mixture.
  engine::Settings reloaded(dir_, &log_);
  EXPECT_EQ(reloaded.GetInt("SavedLevel", 0), 2);
  EXPECT_EQ(reloaded.GetInt("TotalPoint", 0), 180);
  EXPECT_EQ(reloaded.GetInt("TotalGold", 0), 150);
}

TEST_F(SettingsFiles, EachWriterHasItsOwnTemporaryFileAndAStartLeavesALiveWritersAlone) {
  engine::Settings first(dir_, &log_);
  engine::Settings second(dir_, &log_);
  EXPECT_NE(first.TempPath(), second.TempPath());
  EXPECT_EQ(first.TempPath().parent_path(), dir_);

  // The leftover of a process that is gone, and a write in flight of one that is alive.
  const pid_t gone = ::fork();
  // _exit ends the child at once, without running the exit handlers or flushing the stdio buffers
  // it inherited from the test process.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, a finished child keeps its process entry and its id. Reaping it makes
  // the id really belong to nobody.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const fs::path dead = dir_ / ("settings.json.tmp-" + std::to_string(gone) + "-1");
  // The parent of the test process serves as the other living writer: its id is in use and differs
  // from our own.
  const fs::path live = dir_ / ("settings.json.tmp-" + std::to_string(::getppid()) + "-1");
  WriteFile(dead, "{\"SavedLevel\": 9}");
  WriteFile(live, "{\"SavedLevel\": 8, \"TotalPo");
  // Both files were planted after the first two stores were built, so it is this third start that
  // has to tell them apart by the process id in the name.
  engine::Settings third(dir_, &log_);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_EQ(ReadFile(live), "{\"SavedLevel\": 8, \"TotalPo") << "another copy's write in flight";
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SettingsFiles, UnusableFileIsSetAsideAndDefaultsAreUsed) {
  struct Case {
    std::string name;
    std::string text;
  };
  // Two kinds of unusable text: some is not valid JSON at all, while the array and the number are
  // valid JSON but not an object of keys. The trailing garbage case shows that a readable object
  // at the front does not save the file.
  const std::vector<Case> cases = {
      {"truncated", "{\"SavedLevel\": 3, \"TimeSe"},
      {"empty", ""},
      {"array", "[3, 300.0]"},
      {"number", "42"},
      {"trailing garbage", "{\"SavedLevel\": 3} x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file set aside by the previous case, or the count of exactly one below would fail
    // from the second case on.
    fs::remove_all(dir_);
    WriteFile(dir_ / "settings.json", c.text);

    engine::Settings settings(dir_, &log_);
    EXPECT_TRUE(settings.Values().empty());
    EXPECT_EQ(settings.GetInt("SavedLevel", 0), 0);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((dir_ / "settings.json").string()), std::string::npos) << errors[0];

    const std::vector<fs::path> aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    // The damaged text must survive byte for byte under its new name, so nothing a player had is
    // lost.
    EXPECT_EQ(ReadFile(aside[0]), c.text);
    EXPECT_FALSE(fs::exists(dir_ / "settings.json"));

    // The next write starts a good file.
    settings.SetInt("SavedLevel", 1);
    EXPECT_EQ(engine::Settings(dir_, &log_).GetInt("SavedLevel", 0), 1);
    EXPECT_TRUE(ErrorLines().empty());
  }
}

TEST_F(SettingsFiles, SetAsideNeverOverwritesAnEarlierOne) {
  // Names of files set aside carry the time in whole seconds. Taking up five seconds in a row
  // forces a name clash even if the clock ticks on between here and the store's start.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Earlier damaged files for this second and the next few, whatever the clock says by then.
  for (auto t = now; t < now + 5; ++t) WriteFile(dir_ / ("settings.json.bad-" + std::to_string(t)), "earlier");
  WriteFile(dir_ / "settings.json", "{broken");

  engine::Settings settings(dir_, &log_);
  EXPECT_EQ(ErrorLines().size(), 1u);
  int earlier = 0;
  int broken = 0;
  for (const fs::path& path : SetAsideFiles()) {
    const std::string text = ReadFile(path);
    earlier += text == "earlier" ? 1 : 0;
    broken += text == "{broken" ? 1 : 0;
  }
  // Checked by content, not only by number of files: an overwritten file would show up as four
  // "earlier" texts. The damaged file has to find a sixth name.
  EXPECT_EQ(earlier, 5);
  EXPECT_EQ(broken, 1);
}

// A bad entry costs only itself. The file is still a proper object, so it stays in place while
// TimeSetting and Level load as usual. Coins is a number, but 99999999999 is beyond the 2147483647
// a 32-bit int can hold.
TEST_F(SettingsFiles, EntryThatIsNotAUsableNumberIsDroppedAlone) {
  WriteFile(dir_ / "settings.json",
            R"({"SavedLevel": "three", "TimeSetting": 300.0, "Coins": 99999999999, "Level": 8, "Sound": true})");
  engine::Settings settings(dir_, &log_);
  EXPECT_EQ(settings.GetFloat("TimeSetting", 0.0f), 300.0f);
  EXPECT_EQ(settings.GetInt("Level", 0), 8);
  EXPECT_FALSE(settings.HasKey("SavedLevel"));
  EXPECT_FALSE(settings.HasKey("Coins"));
  EXPECT_FALSE(settings.HasKey("Sound"));

  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 3u);
  for (const char* key : {"SavedLevel", "Coins", "Sound"}) {
    // Each dropped key must be named in exactly one line, so a single line listing all three, or a
    // repeated report, would fail.
    int mentions = 0;
    for (const std::string& line : errors) mentions += line.find(key) != std::string::npos ? 1 : 0;
    EXPECT_EQ(mentions, 1) << key;
  }
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(SettingsFiles, UnwritableFolderKeepsValuesInMemoryAndReportsOnce) {
  // Permission bits do not stop root; a folder below a regular file cannot exist for anyone.
  WriteFile(root_ / "blocker", "");
  const fs::path folder = root_ / "blocker" / "trinket";

  engine::Settings settings(folder, &log_);
  settings.SetInt("SavedLevel", 2);
  settings.SetFloat("TimeSetting", 120.0f);
  EXPECT_EQ(settings.GetInt("SavedLevel", 0), 2);
  EXPECT_EQ(settings.GetFloat("TimeSetting", 0.0f), 120.0f);
  // Covers the start and both failed saves together: the first failure is logged and the next one
  // stays silent.
  EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(SettingsFiles, RuledKeysReadWrongTypesAndOutOfRangeValuesAsTheDefaultAndKeepTheFileOnce) {
  // Each rule gives a key, its default and the lowest and highest value allowed. The default's
  // type is also the key's type, so Level is an int and Time a float.
  const std::vector<engine::Settings::Rule> rules = {{"Level", 7, 0, 1000}, {"Time", 300.0f, 1, 3600}};
  struct Case {
    std::string text;
    int level;
    float time;
    bool bad;  // one error line, and the file as found is kept before the first save
  };
  // Both limits are allowed values: Level 0 and Time 3600.0 pass, 1001 does not. Whole numbers
  // pass in either notation, so 12.0 serves as an int, but 12.5 does not. 3e9 is too large for a
  // 32-bit int and 1e39 for a float, while 3e38 fits a float and fails only on the 3600 limit.
  const std::vector<Case> cases = {
      {R"({"Level": 12.0, "Time": 150})", 12, 150.0f, false},
      {R"({"Level": 0, "Time": 3600.0})", 0, 3600.0f, false},
      {R"({"Level": 12.5})", 7, 300.0f, true},
      {R"({"Level": -4})", 7, 300.0f, true},
      {R"({"Level": 1001})", 7, 300.0f, true},
      {R"({"Level": 3e9})", 7, 300.0f, true},
      {R"({"Level": "three"})", 7, 300.0f, true},
      {R"({"Time": 0})", 7, 300.0f, true},
      {R"({"Time": -50.0})", 7, 300.0f, true},
      {R"({"Time": 1e-40})", 7, 300.0f, true},
      {R"({"Time": 3e38})", 7, 300.0f, true},
      {R"({"Time": 1e39})", 7, 300.0f, true},
      {R"({"Time": false})", 7, 300.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir_);
    WriteFile(dir_ / "settings.json", c.text);
    {
      engine::Settings settings(dir_, &log_);
      settings.AddRules(rules);
      // The second pass shows that reading a bad value again adds no further error line. The
      // fallback of -1 is never returned, since the rule's default takes precedence over the
      // caller's.
      for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(settings.GetInt("Level", -1), c.level);
        EXPECT_EQ(settings.GetFloat("Time", -1.0f), c.time);
      }
      const std::vector<std::string> errors = ErrorLines();
      ASSERT_EQ(errors.size(), c.bad ? 1u : 0u);
      if (c.bad) {
        EXPECT_NE(errors[0].find(c.text.find("Level") != std::string::npos ? "Level" : "Time"), std::string::npos);
      }
      EXPECT_TRUE(SetAsideFiles().empty()) << "nothing moves before a save";

      // An unrelated key is enough to trigger the copy, because any save rewrites the whole file.
      // The second save must not make another copy.
      settings.SetInt("Other", 1);
      settings.SetInt("Other", 2);
      const std::vector<fs::path> aside = SetAsideFiles();
      ASSERT_EQ(aside.size(), c.bad ? 1u : 0u);
      if (c.bad) {
        EXPECT_EQ(ReadFile(aside[0]), c.text);
        EXPECT_EQ(ErrorLines().size(), 1u) << "the copy is logged";
      }
    }
    // What was written back takes the keys' types and reads without complaint.
    engine::Settings reloaded(dir_, &log_);
    reloaded.AddRules(rules);
    EXPECT_EQ(reloaded.GetInt("Level", -1), c.level);
    EXPECT_EQ(reloaded.GetFloat("Time", -1.0f), c.time);
    // A key the file never had may be missing here, as its default is served without being stored,
    // so the type is checked only where there is an entry.
    if (reloaded.HasKey("Time")) {
      EXPECT_TRUE(std::holds_alternative<float>(reloaded.Values().at("Time")));
    }
    if (reloaded.HasKey("Level")) {
      EXPECT_TRUE(std::holds_alternative<int>(reloaded.Values().at("Level")));
    }
    EXPECT_TRUE(ErrorLines().empty());
  }
}

// SetInt accepts a value outside the rule; the range is applied on reading. Setting the key again
// also renews the report, so -1 and later 5000 each give one line, however often they are read.
TEST_F(SettingsFiles, AValueSetOutOfRangeReadsAsTheDefaultWithOneLineUntilItIsSetAgain) {
  engine::Settings settings(dir_, &log_);
  settings.AddRules({{"Level", 7, 0, 1000}});
  settings.SetInt("Level", -1);
  EXPECT_EQ(settings.GetInt("Level", 0), 7);
  EXPECT_EQ(settings.GetInt("Level", 0), 7);
  EXPECT_EQ(ErrorLines().size(), 1u);
  settings.SetInt("Level", 5);
  EXPECT_EQ(settings.GetInt("Level", 0), 5);
  settings.SetInt("Level", 5000);
  EXPECT_EQ(settings.GetInt("Level", 0), 7);
  EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(SettingsFiles, OneOwnerPerDataFolderAndAKilledOwnerLeavesNoStaleLock) {
  std::string why;
  std::unique_ptr<engine::DataFolderLock> mine = engine::DataFolderLock::Acquire(dir_, why);
  ASSERT_NE(mine, nullptr) << why;
  // The lock excludes a second taker even inside the same process, not just other processes.
  EXPECT_EQ(engine::DataFolderLock::Acquire(dir_, why), nullptr);
  EXPECT_NE(why.find("in use"), std::string::npos) << why;
  // Must be released before the fork, or the child could not take the folder.
  mine.reset();

  // Another process takes the folder and is killed while holding it.
  int ready[2];
  // The pipe tells the parent when the child has tried for the lock. Without that wait, the parent
  // could get there first and take the folder itself.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t owner = ::fork();
  if (owner == 0) {
    std::string childWhy;
    auto lock = engine::DataFolderLock::Acquire(dir_, childWhy);
    const char byte = lock ? 'y' : 'n';
    [[maybe_unused]] const ssize_t wrote = ::write(ready[1], &byte, 1);
    // Holds the lock until the kill. pause returns once a signal has been handled, hence the loop.
    for (;;) ::pause();
  }
  ASSERT_GT(owner, 0);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  why.clear();
  EXPECT_EQ(engine::DataFolderLock::Acquire(dir_, why), nullptr);
  EXPECT_NE(why.find(std::to_string(owner)), std::string::npos) << "names the owner: " << why;
  ::kill(owner, SIGKILL);
  // kill only sends the signal. Once waitpid returns, the child is gone and the system has closed
  // its files, so the next Acquire does not race with its death.
  ASSERT_EQ(::waitpid(owner, nullptr, 0), owner);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_NE(engine::DataFolderLock::Acquire(dir_, why), nullptr) << why;
}

TEST(Settings, MemoryOnlySettingsTouchNoFile) {
  engine::Settings settings;
  settings.SetInt("SavedLevel", 9);
  EXPECT_EQ(settings.GetInt("SavedLevel", 0), 9);
  EXPECT_FALSE(settings.FilePath().has_value());
}

TEST(Settings, DefaultDataDirFollowsTheEnvironment) {
  struct Case {
    // nullopt stands for a variable that is not set, an empty string for one that is set to
    // nothing. Both must lead to the next choice.
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    fs::path expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path, then HOME is tried, and without either
  // the data goes below the working folder.
  const std::vector<Case> cases = {
      {"/xdg", "/home/p", "/xdg/trinket"},
      {"", "/home/p", "/home/p/.local/share/trinket"},
      {"relative", "/home/p", "/home/p/.local/share/trinket"},
      {std::nullopt, "/home/p", "/home/p/.local/share/trinket"},
      {std::nullopt, std::nullopt, "./trinket-data"},
      {std::nullopt, "", "./trinket-data"},
  };
  // Copies the text into a string, because the pointer from getenv may no longer be valid after
  // the variable is changed.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  const std::optional<std::string> xdg = saved("XDG_DATA_HOME");
  const std::optional<std::string> home = saved("HOME");
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(engine::DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)") << " / " << c.home.value_or("(unset)");
  }
  // The environment belongs to the whole process, so later tests would see the last case's values.
  // EXPECT_EQ carries on after a failure, so a failed case still reaches this point.
  put("XDG_DATA_HOME", xdg);
  put("HOME", home);
}

}  // namespace
