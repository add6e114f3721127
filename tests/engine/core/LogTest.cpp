/*
 * Tests the log's three outputs: the in-memory capture, stderr and an appended file. Each test
 * switches the outputs on or off, writes a few lines and compares what arrived, in order. The file
 * tests share a fixture that gives each its own temporary folder and deletes it afterwards.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class LogFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "trinket-log-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the folder name is read from the string only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

TEST(Log, CaptureKeepsLinesInOrderUntilTaken) {
  engine::Log log;
  log.SetStderr(false);
  log.Info("dropped: capture is off");
  log.SetCapture(true);
  log.Info("level 3 loaded");
  log.Error("mesh missing");

  std::vector<engine::LogLine> lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(lines[0].text, "level 3 loaded");
  EXPECT_EQ(lines[1].level, engine::LogLevel::Error);
  EXPECT_EQ(lines[1].text, "mesh missing");
  // TakeCaptured hands over the lines and leaves the buffer empty, while Captured only looks at
  // it.
  EXPECT_TRUE(log.Captured().empty());
}

TEST(Log, StderrLinesCarryTheLevelAndCanBeSilenced) {
  engine::Log log;
  ::testing::internal::CaptureStderr();
  log.Info("hello");
  log.Write(engine::LogLevel::Error, "broken");
  log.SetStderr(false);
  log.Info("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] hello\n[error] broken\n");
}

TEST_F(LogFiles, FileSinkAppendsAcrossOpenings) {
  const fs::path path = dir_ / "trinket.log";
  {
    std::ofstream earlier(path);
    earlier << "[info] earlier run\n";
  }
  {
    engine::Log log;
    log.SetStderr(false);
    log.SetFile(path);
    log.Info("first");
    log.Error("second");
  }
  engine::Log again;
  again.SetStderr(false);
  again.SetFile(path);
  again.Info("third");
  // The second log is still open while the file is read, so a line must reach the file when it is
  // written, not when the log is destroyed.
  EXPECT_EQ(ReadAll(path), "[info] earlier run\n[info] first\n[error] second\n[info] third\n");
}

TEST_F(LogFiles, UnopenableFileIsReportedOnceAndOtherSinksGoOn) {
  // A path below a regular file cannot be created, even by root.
  { std::ofstream blocker(dir_ / "not-a-folder"); }
  const fs::path path = dir_ / "not-a-folder" / "trinket.log";
  engine::Log log;
  // Stderr stays on here, because the test also checks that the failure is reported there.
  log.SetCapture(true);
  ::testing::internal::CaptureStderr();
  log.SetFile(path);
  log.Info("still running");
  log.Info("and again");
  const std::string err = ::testing::internal::GetCapturedStderr();

  std::vector<engine::LogLine> lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_NE(lines[0].text.find(path.string()), std::string::npos) << lines[0].text;
  EXPECT_EQ(lines[1].text, "still running");
  EXPECT_EQ(err.find("[error] "), 0u) << err;
  // Searching from position 1 skips the report found at 0, so a hit would be a second one.
  EXPECT_EQ(err.find("[error] ", 1), std::string::npos) << "the failure is reported once: " << err;
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
