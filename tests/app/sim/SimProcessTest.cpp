// trinket-sim as a program: exit codes that name the line, a dump answered before more input
// arrives, identical output for identical runs, and no trace left without --data-dir.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// A running trinket-sim with its standard streams on pipes.
class SimProcess {
 public:
  // Starts the program with its three standard streams on fresh pipes. After the fork both
  // processes hold all six pipe ends, so each side has to drop the ends it does not use before end
  // of file can be seen on any of them.
  explicit SimProcess(std::vector<std::string> args, std::vector<std::string> env = {}) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      // The numbered copies made by dup2 stay open while the originals go. If the child kept
      // in[1], it would hold the write end of its own standard input and never read end of file.
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      // putenv stores the pointer itself, which is enough here: the strings live in the child's
      // copy of env until execv has taken the environment over.
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv{const_cast<char*>(TRINKET_SIM_EXE)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers inherited
      // from the test process, and 127 cannot be mistaken for the 0, 1 or 2 the tests expect.
      _exit(127);
    }
    // While the parent still held out[1] or err[1], reads on those pipes would never report end of
    // file and Finish would sit waiting.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  // A test that stops at a failed ASSERT gets here without Finish or Kill, so the child is ended
  // and reaped now. Once exited_ is set the pid may belong to another process and must not be
  // signalled.
  ~SimProcess() {
    CloseInput();
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  // Ends the process as a crash would, leaving whatever it had on disk.
  void Kill() {
    // SIGKILL cannot be caught, so none of the program's own cleanup runs. Waiting for it means
    // that the process, and any file lock it held, is gone when this returns.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    exited_ = true;
  }
  // The write blocks while the pipe is full, so a script larger than the pipe's buffer goes out as
  // the child reads it. ASSERT_EQ leaves only this function: the calling test is marked failed but
  // carries on.
  void Send(const std::string& text) { ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  void CloseInput() {
    if (in_ >= 0) close(in_);
    // Makes a second call harmless. Finish closes the input and the destructor calls this again,
    // by which time the number could belong to another open file.
    in_ = -1;
  }
  // One line of standard output, or "" if none came within the time.
  std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    // Fixed once, so output that trickles in without a newline cannot stretch the wait beyond the
    // timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      // One read can bring several lines or part of one. With "a\nb" pending, "a" is returned and
      // "b" stays for the next call or for Finish.
      if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      // Zero means the time ran out and a negative value an error. Both return "", and an
      // unfinished line stays in pending_.
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char buffer[4096];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }
  // The code stays -1 for a process that did not exit by itself, such as one ended by a signal.
  struct Result {
    int code = -1;
    std::string out;
    std::string err;
  };
  // Closes standard input, reads both outputs to the end and waits for the exit.
  Result Finish() {
    CloseInput();
    Result r;
    // Begins with what ReadLine took from the pipe but did not hand out. Lines already returned by
    // ReadLine are not repeated here.
    r.out = pending_;
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
      // Both pipes are watched together because a child blocked on a full error pipe would never
      // finish its standard output, and the other way round. poll skips an entry whose descriptor
      // is negative, which is how a finished stream drops out.
      pollfd p[2] = {{outOpen ? out_ : -1, POLLIN, 0}, {errOpen ? err_ : -1, POLLIN, 0}};
      // The two minutes count silence on both pipes, not the whole run, since each pass starts
      // them afresh.
      if (poll(p, 2, 120000) <= 0) break;
      for (int i = 0; i < 2; ++i) {
        // A pipe whose writer has gone may report POLLHUP without POLLIN. Testing for POLLIN alone
        // would then loop without end, as the read that returns 0 and closes the stream would
        // never happen.
        if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
        if (n <= 0) (i == 0 ? outOpen : errOpen) = false;
        else (i == 0 ? r.out : r.err).append(buffer, static_cast<size_t>(n));
      }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  // True once waitpid has reaped the child, after which pid_ must not be used again.
  bool exited_ = false;
  // Bytes read from standard output that no ReadLine call has returned yet.
  std::string pending_;
};

// The "-" makes the program read its script from standard input, which is why its messages name
// "<stdin>". Anything in extra follows as further arguments.
SimProcess::Result RunScript(const std::string& script, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--script", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  SimProcess p(args);
  p.Send(script);
  return p.Finish();
}

// The process id in the name keeps test programs running side by side apart, and the removal
// clears what an earlier process with the same id left. Callers delete the folder themselves.
fs::path FreshFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("trinket-sim-test-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(SimProcess, ExitCodesNameTheLine) {
  const struct {
    const char* script;
    int code;
    const char* mentions;
  } cases[] = {
      {"boot\nexpect /scene \"MainMenu\"\nexpect /timeScale 1.00001\n", 0, ""},
      {"boot\n\n# a note\nexpect /scene \"Play\"\nexpect /scene \"MainMenu\"\n", 1,
       "<stdin>:4: expect /scene failed: expected \"Play\", actual \"MainMenu\""},
      {"boot\nexpect /gm/tileBar []\n", 1, "<stdin>:2: expect /gm/tileBar failed"},
      {"boot\nexpect /menu/nothing 1\n", 1, "<stdin>:2:"},
      {"boot\nleap 3\nexpect /scene \"Play\"\n", 2, "<stdin>:2: script error: unknown command 'leap'"},
      {"boot\nframes many\n", 2, "<stdin>:2: script error"},
      {"boot\npress NoSuchOperation\n", 2, "<stdin>:2: script error: no active button is bound to 'NoSuchOperation'"},
      {"boot\npress NextLevel\n", 2, "<stdin>:2:"},
      // The pause panel's shade lies over the powerup bar: a player cannot reach the pencil.
      {"set int SavedLevel 9\nboot\npress PlayButton\nwait 1\npress PauseGame\nwait 1\npress PencilPowerup\n", 2,
       "<stdin>:7: script error: the button bound to 'PencilPowerup' is covered by"},
      {"boot\npress PlayButton\ntap 999\n", 2, "<stdin>:3: script error: tap: no object of kind 999"},
      {"tap 37\n", 2, "<stdin>:1:"},
      {"boot\nnative report 1\n", 2, "<stdin>:2: script error: native report: this run is on the desktop platform"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const SimProcess::Result r = RunScript(c.script);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
}

TEST(SimProcess, ScriptFilesAndBadCommandLines) {
  const fs::path dir = FreshFolder("file");
  {
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
    // file closed before the child opens it.
    std::ofstream(dir / "fail.sim") << "boot\nexpect /frame 1\n";
  }
  SimProcess fromFile({"--script", (dir / "fail.sim").string()});
  const auto r = fromFile.Finish();
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("fail.sim:2: expect /frame failed: expected 1, actual 0"), std::string::npos) << r.err;

  {
    // The index has twenty digits and is larger than 18446744073709551615, the most an unsigned
    // 64-bit number can hold.
    std::ofstream(dir / "index.sim") << "boot\nexpect /settings/99999999999999999999 3\n";
  }
  SimProcess hugeIndex({"--script", (dir / "index.sim").string()});
  const auto hi = hugeIndex.Finish();
  EXPECT_EQ(hi.code, 1) << "an index past any number is no value, not a crash";
  EXPECT_NE(hi.err.find("index.sim:2: expect"), std::string::npos) << hi.err;

  // In turn: a file that does not exist, a folder in place of a file, autoplay without a level
  // count, two modes at once, a seed that is no number, and an unknown option. All give 2, like a
  // script error.
  for (std::vector<std::string> args : {std::vector<std::string>{"--script", (dir / "missing.sim").string()},
                                        std::vector<std::string>{"--script", dir.string()},
                                        std::vector<std::string>{"--autoplay"},
                                        std::vector<std::string>{"--script", "-", "--autoplay", "--levels", "1"},
                                        std::vector<std::string>{"--seed", "x", "--script", "-"},
                                        std::vector<std::string>{"--fly"}}) {
    SimProcess p(args);
    EXPECT_EQ(p.Finish().code, 2) << args[0];
  }
  SimProcess help({"--help"});
  const auto h = help.Finish();
  EXPECT_EQ(h.code, 0);
  for (const char* word : {"--script", "--autoplay", "--levels", "--from", "--powerups", "--seed", "--data-dir",
                           "expect", "1e-4", "tap KIND", "native", "temporary"})
    EXPECT_NE(h.out.find(word), std::string::npos) << word;
  fs::remove_all(dir);
}

TEST(SimProcess, AnswersADumpBeforeMoreInputArrives) {
  SimProcess p({"--script", "-", "--seed", "3"});
  p.Send("boot\ndump\n");
  // Standard input is still open here. A program that held its output back until it had more to
  // write or was about to exit would leave this waiting until the timeout.
  const std::string first = p.ReadLine();
  ASSERT_FALSE(first.empty()) << "no dump while standard input is still open";
  const auto menu = nlohmann::json::parse(first);
  EXPECT_EQ(menu["scene"], "MainMenu");
  EXPECT_EQ(menu["frame"], 0);

  // The driver decides on what it read, then sends the next command.
  p.Send("press PlayButton\nwait 1\ndump\n");
  // The press and the one-second wait together take the counter from 0 to 61.
  const auto play = nlohmann::json::parse(p.ReadLine());
  EXPECT_EQ(play["scene"], "Play");
  EXPECT_EQ(play["frame"], 61);
  // Taken from the dump rather than written into the test, so it holds for whatever the seed puts
  // in the heap.
  const int kind = play["gm"]["heap"][0];
  p.Send("tap " + std::to_string(kind) + "\ndump\n");
  const auto tapped = nlohmann::json::parse(p.ReadLine());
  EXPECT_EQ(tapped["gm"]["tileBar"], nlohmann::json::array({kind}));

  const auto r = p.Finish();
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(SimProcess, SameSeedSameOutputByteForByte) {
  const std::string scenario = std::string(TRINKET_SCENARIO_DIR) + "/won_level.sim";
  std::ifstream file(scenario);
  ASSERT_TRUE(file) << scenario;
  std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Every step dumped, so any divergence shows (the expects go: dumps change what "since the
  // previous dump" means).
  std::string dumped;
  for (size_t start = 0; start < script.size();) {
    // On a last line without a newline, end is npos. The length end - start is then huge and
    // substr cuts it to what is left, after which start moves to the end and stops the loop.
    const size_t end = script.find('\n', start);
    const std::string line = script.substr(start, end - start);
    // rfind from position 0 matches only at the start of the line. A line "boot" becomes "boot"
    // and "dump", while an expect line is dropped without a dump of its own.
    if (line.rfind("expect", 0) != 0) dumped += line + "\ndump\n";
    start = end == std::string::npos ? script.size() : end + 1;
  }
  const auto a = RunScript(dumped, {"--seed", "3"});
  const auto b = RunScript(dumped, {"--seed", "3"});
  // Two runs that stopped at the same early error would also print the same text, so success and a
  // fair number of lines are checked before the outputs are compared.
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_GT(std::count(a.out.begin(), a.out.end(), '\n'), 50);
  EXPECT_EQ(a.out, b.out);
  // Without this, a program that ignored its seed would pass the comparison above.
  const auto other = RunScript(dumped, {"--seed", "4"});
  EXPECT_NE(a.out, other.out);

  SimProcess bot1({"--autoplay", "--levels", "2", "--from", "30", "--seed", "5"});
  SimProcess bot2({"--autoplay", "--levels", "2", "--from", "30", "--seed", "5"});
  const auto r1 = bot1.Finish();
  const auto r2 = bot2.Finish();
  EXPECT_EQ(r1.code, 0) << r1.err;
  EXPECT_EQ(r1.out, r2.out);
}

// Autoplay's output: one JSON object a line.
std::vector<nlohmann::json> JsonLines(const std::string& out) {
  // parse throws on a line that is not JSON, which gtest reports as a failure, so stray text in
  // the output fails the calling test. Empty output gives an empty list.
  std::vector<nlohmann::json> lines;
  for (size_t start = 0; start < out.size();) {
    const size_t end = out.find('\n', start);
    lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
    start = end == std::string::npos ? out.size() : end + 1;
  }
  return lines;
}

TEST(SimProcess, AutoplayPrintsALinePerLevelAndASummary) {
  SimProcess p({"--autoplay", "--levels", "3", "--seed", "2"});
  const auto r = p.Finish();
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<nlohmann::json> lines = JsonLines(r.out);
  // Three levels and the summary. This has to be an ASSERT, as the code below indexes up to
  // lines[3].
  ASSERT_EQ(lines.size(), 4u) << r.out;
  int won = 0;
  for (int i = 0; i < 3; ++i) {
    const auto& line = lines[static_cast<size_t>(i)];
    for (const char* key : {"level", "won", "seconds", "taps", "powerups", "continues"})
      EXPECT_TRUE(line.contains(key)) << line.dump();
    // The command line has no --powerups, so the bot must not have used one.
    EXPECT_EQ(line["powerups"], 0);
    won += line["won"].get<bool>();
    // A level only ends in a win after every object went through the bar.
    if (line["won"].get<bool>()) {
      EXPECT_GE(line["taps"].get<int>(), 12);
    }
  }
  // From a fresh install: level 0 (one word, one item kind) is won and level 1 follows.
  EXPECT_EQ(lines[0]["level"], 0);
  EXPECT_EQ(lines[0]["won"], true);
  EXPECT_EQ(lines[1]["level"], 1);
  EXPECT_EQ(lines[3]["summary"]["levels"], 3);
  // The summary's total must agree with the wins added up from the level lines.
  EXPECT_EQ(lines[3]["summary"]["won"], won);
}

TEST(SimProcess, AutoplayContinuesWithGoldAndReplaysALostLevel) {
  // 8 s a level is too short for the bot, and 100 gold pays for exactly one continue.
  const fs::path data = FreshFolder("short");
  {
    std::ofstream(data / "settings.json") << R"({"TimeSetting": 8.0, "TotalGold": 100})";
  }
  SimProcess p({"--autoplay", "--levels", "3", "--from", "31", "--data-dir", data.string()});
  const auto r = p.Finish();
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<nlohmann::json> lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0]["level"], 31);
  // The first level uses up the gold, so the summary below still shows one continue for all three
  // levels.
  EXPECT_EQ(lines[0]["continues"], 1);
  int losses = 0;
  // Stops at the second level, because lines[3] is the summary and has no level to compare. A loss
  // in the third level is therefore not counted.
  for (size_t i = 0; i + 1 < 3; ++i) {
    if (lines[i]["won"].get<bool>()) continue;
    ++losses;
    EXPECT_EQ(lines[i + 1]["level"], lines[i]["level"]) << "a lost level is played again";
  }
  // With no loss the loop would have compared nothing, and the replay would go unproved.
  EXPECT_GE(losses, 1) << r.out;
  EXPECT_EQ(lines[3]["summary"]["continues"], 1);
  fs::remove_all(data);
}

TEST(SimProcess, LeavesNoTraceWithoutADataFolder) {
  const fs::path tmp = FreshFolder("tmp");
  // TMPDIR is set in the child only, so whatever it puts in the temporary folder lands under tmp,
  // where it can be inspected.
  SimProcess p({"--script", "-", "--from", "4"}, {"TMPDIR=" + tmp.string()});
  // The stored level is what the game finds on disk at boot.
  p.Send("set int TotalGold 150\nboot\npress PlayButton\nexpect /gm/levelNo 4\nexpect /menu/goldCoin 150\n");
  const auto r = p.Finish();
  EXPECT_EQ(r.code, 0) << r.err;
  const fs::path parent = tmp / ("trinket-sim-" + std::to_string(getuid()));
  EXPECT_TRUE(fs::is_directory(parent)) << "runs keep their folders under one parent";
  EXPECT_TRUE(fs::is_empty(parent)) << "the run's temporary folder was left behind";

  // With a data folder the settings stay, and the next run starts from them.
  const fs::path data = FreshFolder("data");
  // This script never boots the game: a set command alone has to reach settings.json by the time
  // the program exits.
  EXPECT_EQ(RunScript("set int TotalGold 150\n", {"--data-dir", data.string()}).code, 0);
  EXPECT_TRUE(fs::exists(data / "settings.json"));
  const auto again = RunScript("boot\nexpect /menu/goldCoin 150\n", {"--data-dir", data.string()});
  EXPECT_EQ(again.code, 0) << again.err;
  fs::remove_all(tmp);
  fs::remove_all(data);
}

// A killed run cannot remove its folder; the next start does, and leaves a live run's alone.
TEST(SimProcess, AStartTidiesTheFoldersOfKilledRunsOnly) {
  const fs::path tmp = FreshFolder("tidy");
  const fs::path parent = tmp / ("trinket-sim-" + std::to_string(getuid()));
  const std::vector<std::string> env{"TMPDIR=" + tmp.string()};
  // Throws if the parent folder does not exist, so it is called only after a first run has
  // started.
  auto runFolders = [&] {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(parent)) found.push_back(e.path());
    return found;
  };
  // A returned constructor only says that the fork happened. The answer to the dump shows that the
  // program is up and has made its folder, which the steps below depend on.
  auto started = [](SimProcess& p) {
    p.Send("set int TotalGold 1\ndump\n");
    return !p.ReadLine().empty();
  };
  SimProcess killed({"--script", "-"}, env);
  ASSERT_TRUE(started(killed));
  killed.Kill();
  SimProcess alive({"--script", "-"}, env);
  ASSERT_TRUE(started(alive));
  // Two folders here also show that the second start left the killed run's folder alone while it
  // was still fresh.
  const std::vector<fs::path> before = runFolders();
  ASSERT_EQ(before.size(), 2u);
  // Both look old enough to tidy: only the lock tells the dead from the living.
  for (const fs::path& folder : before) fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));

  EXPECT_EQ(RunScript("dump\n", {}).code, 0);  // a run elsewhere leaves this parent alone
  SimProcess next({"--script", "-"}, env);
  ASSERT_TRUE(started(next));
  const std::vector<fs::path> during = runFolders();
  EXPECT_EQ(during.size(), 2u) << "the killed run's folder is gone, the live one and the new one stay";
  // The count of two does not tell old folders from new. One survivor among the old pair shows
  // that exactly one was removed and that the other folder belongs to the new run.
  int kept = 0;
  for (const fs::path& folder : before) kept += fs::exists(folder);
  EXPECT_EQ(kept, 1);
  // The order matters: next was forked while the input pipe of alive was open and so holds a copy
  // of its write end. Until next exits, alive would not see its input end.
  EXPECT_EQ(next.Finish().code, 0);
  EXPECT_EQ(alive.Finish().code, 0);
  EXPECT_TRUE(fs::is_empty(parent));
  fs::remove_all(tmp);
}

// The sim's own output never stops it: text that is not UTF-8 is printed with replacement
// characters, and an expect value too deep to handle is a script error that says so.
TEST(SimProcess, BadTextAndDeepValuesAreReportedNotFatal) {
  // The byte 0xff cannot occur in UTF-8, so this key can be stored but not printed as it is.
  const auto key = RunScript("set int \xff 1\ndump\nexpect /settings/\xff 1\n");
  EXPECT_EQ(key.code, 0) << key.err;  // expect reads the state itself, where the key is as stored
  // The last argument turns exceptions off: bad text gives a discarded value, and the assertion
  // can then show the output.
  const nlohmann::json state = nlohmann::json::parse(key.out, nullptr, false);
  ASSERT_FALSE(state.is_discarded()) << key.out;
  // These three bytes are U+FFFD, the replacement character, in UTF-8.
  EXPECT_EQ(state["settings"]["\xef\xbf\xbd"], 1);

  const auto deep = RunScript("expect /gm " + std::string(50000, '[') + std::string(50000, ']') + "\n");
  // A value that was merely different would give 1. The 2 shows that the line was refused as a
  // script error.
  EXPECT_EQ(deep.code, 2);
  EXPECT_NE(deep.err.find("<stdin>:1: script error: expect: the value nests deeper than 64 brackets"), std::string::npos)
      << deep.err.substr(0, 300);
}
