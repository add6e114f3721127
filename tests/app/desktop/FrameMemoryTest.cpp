// The desktop game's memory on a settled heap, offscreen on two cores: a loop that did not wait
// for its frames let the software driver queue frame after frame once the heap came to rest (the
// frames get cheap), and the process grew by hundreds of megabytes within seconds. A long run
// must peak where a short one does.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Peak {
  int exitCode = -1;
  double megabytes = 0;
};

// Runs trinket pinned to cores 0 and 1 with two rasteriser threads, into a play scene that then
// sits still for the rest of `frames`; the peak resident size of the process.
Peak RunPinned(const fs::path& dir, long frames) {
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "events.txt") << "set int SavedLevel 30\nboot\nframes 30\npress PlayButton\n";
  const std::string data = (dir / "data").string(), events = (dir / "events.txt").string(),
                    log = (dir / "out.log").string(), count = std::to_string(frames);
  std::vector<std::string> args = {"taskset", "-c", "0,1", TRINKET_BINARY, "--data-dir", data, "--seed", "5",
                                   "--window", "540x960", "--events", events, "--frames", count};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SDL_VIDEODRIVER=", 0) && entry.rfind("SDL_AUDIODRIVER=", 0) && entry.rfind("LP_NUM_THREADS=", 0))
      env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  Peak peak;
  const int spawned = posix_spawnp(&pid, "taskset", &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return peak;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return peak;
  peak.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  peak.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return peak;
}

bool HadGl(const fs::path& dir) {
  std::ifstream in(dir / "out.log");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("window:") != std::string::npos;
}

TEST(DesktopFrameMemory, StaysFlatOnASettledHeapOnTwoCores) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not measured under AddressSanitizer, whose shadow memory and quarantine dwarf the figure";
#endif
  const fs::path dir = fs::temp_directory_path() / ("trinket-frame-memory-" + std::to_string(getpid()));
  // Eight seconds of play settle the heap; the long run then draws it at rest for eight more.
  const Peak settled = RunPinned(dir / "short", 480);
  if (!HadGl(dir / "short")) GTEST_SKIP() << "no GL context could be made here";
  ASSERT_EQ(settled.exitCode, 0);
  const Peak resting = RunPinned(dir / "long", 960);
  ASSERT_EQ(resting.exitCode, 0);
  EXPECT_LT(resting.megabytes - settled.megabytes, 40.0)
      << "peak " << settled.megabytes << " MB after 480 frames, " << resting.megabytes << " MB after 960";
  EXPECT_LT(resting.megabytes, 400.0);
  fs::remove_all(dir);
}

}  // namespace
