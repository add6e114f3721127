/*
 * Turns the argument list into one CommandLine in two stages. A single loop walks left to right,
 * checks each option's own value and stores it, while local flags note which options appeared.
 * Rules that span options, such as exactly one way of running, wait until the loop is over, since
 * options may come in any order. The mode keeps its Help default until those rules pass and is set
 * just before returning. Repeating an option that takes a value keeps the last one. The help text
 * joins literals written here with texts owned by the driver.
 */
#include "app/sim/CommandLine.h"

#include <algorithm>
#include <charconv>

#include "app/driver/ScriptCommand.h"
#include "app/driver/StateDump.h"
#include "engine/core/ParseNumber.h"

namespace sim {
namespace {

// std::from_chars ignores the locale, skips no leading blanks and accepts no plus sign, so " 5"
// and "+5" both give nothing. A minus sign is accepted for signed types alone, so "-1" fails for
// uint64_t.
template <class T>
std::optional<T> Number(const std::string& s) {
  T v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The error code covers text without digits and values that do not fit T; the end check catches
  // leftovers, so "12x" parses 12, stops at the x and is refused.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Leaves `line` empty, so a caller that tests it cannot run with options read before the mistake.
CommandLine::Parsed Error(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

CommandLine::Parsed CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine c;
  if (args.empty()) return {c, {}};  // plain `trinket-sim` explains itself
  // These flags tell an option that was given from one left at its default: `--pace 1.5` stores
  // what `pace` already holds, yet must still be refused outside a report.
  bool script = false;
  bool autoplay = false;
  bool levelsGiven = false;
  bool report = false;
  bool runsGiven = false;
  bool botGiven = false;  // --pace or --mistakes
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves `i` on to the argument it returns, so the loop's own step then lands on the next
    // option; call it once per option. A leading dash is not examined, which is how `--script -`
    // gets its value.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      // A fresh object drops whatever was read so far, so `--autoplay --help` is plain help.
      // Arguments after this one are not looked at, but a mistake before it has already returned
      // its error.
      return {CommandLine{}, {}};
    } else if (arg == "--script") {
      const auto v = value();
      if (!v || v->empty()) return Error("--script needs a file, or - for standard input");
      script = true;
      c.script = *v;
    } else if (arg == "--report") {
      const auto v = value();
      if (!v || v->empty()) return Error("--report needs a folder");
      report = true;
      c.reportDir = *v;
    } else if (arg == "--runs") {
      const auto v = value();
      const auto n = v ? Number<int>(*v) : std::nullopt;
      // `n` is empty both when the value is absent and when it is no number, so one message serves
      // both. The report plays each level with seeds 1 to this count.
      if (!n || *n < 1 || *n > 1000) return Error("--runs needs a whole number from 1 to 1000");
      c.runs = *n;
      runsGiven = true;
    } else if (arg == "--pace" || arg == "--mistakes") {
      const auto v = value();
      // -1 stands for a missing or unreadable value; it lies outside both ranges below, so the
      // range tests report it too.
      const double n = v ? engine::ParseNumber<double>(*v).value_or(-1.0) : -1.0;
      if (arg == "--pace") {
        // Negating the accepted range makes a NaN fail as well, since comparisons with it are
        // false. The lower end is one frame of the simulation.
        if (!(n >= 1.0 / 60.0 && n <= 60.0)) return Error("--pace needs seconds per pick from 1/60 to 60");
        c.pace = n;
      } else {
        if (!(n >= 0.0 && n <= 1.0)) return Error("--mistakes needs a chance from 0 to 1");
        c.mistakes = n;
      }
      botGiven = true;
    } else if (arg == "--autoplay") {
      autoplay = true;
    } else if (arg == "--powerups") {
      c.powerups = true;
    } else if (arg == "--relaxed") {
      c.relaxed = true;
    } else if (arg == "--log") {
      c.echoLog = true;
    } else if (arg == "--levels" || arg == "--from") {
      const auto v = value();
      const auto n = v ? Number<int>(*v) : std::nullopt;
      // The int parse lets "-3" through, so the sign is checked here. Zero is a valid first level
      // but not a valid number of levels: `--from 0` passes, `--levels 0` does not.
      if (!n || *n < 0 || (arg == "--levels" && *n == 0)) return Error(arg + " needs a whole number" + (arg == "--levels" ? " from 1" : " from 0"));
      if (arg == "--levels") {
        c.levels = *n;
        levelsGiven = true;
      } else {
        c.fromLevel = *n;
      }
    } else if (arg == "--seed") {
      const auto v = value();
      const auto n = v ? Number<uint64_t>(*v) : std::nullopt;
      if (!n) return Error("--seed needs a whole number from 0");
      c.seed = *n;
    } else if (arg == "--platform") {
      const auto v = value();
      if (!v || (*v != "desktop" && *v != "android")) return Error("--platform needs desktop or android");
      c.android = *v == "android";
    } else if (arg == "--class-path") {
      const auto v = value();
      if (!v || v->empty()) return Error("--class-path needs jars or folders, separated by ':'");
      // A second --class-path replaces the first instead of adding to it.
      c.classPath.clear();
      for (size_t start = 0; start <= v->size();) {
        // With no colon left, find gives npos and min turns it into the string's size. For "a::b:"
        // the pieces run 0-1, 2-2, 3-4 and 5-5; the empty ones are skipped, leaving a and b, and
        // start = 6 ends the loop.
        const size_t end = std::min(v->find(':', start), v->size());
        if (end > start) c.classPath.emplace_back(v->substr(start, end - start));
        start = end + 1;
      }
    } else if (arg == "--jvm") {
      const auto v = value();
      if (!v || v->empty()) return Error("--jvm needs the Java VM's library (libjvm.so)");
      c.jvmLibrary = *v;
    } else if (arg == "--data-dir") {
      const auto v = value();
      if (!v || v->empty()) return Error("--data-dir needs a folder");
      c.dataDir = *v;
    } else {
      // Bare words land here too, as a value is read only right after its option.
      return Error("unknown option '" + arg + "'");
    }
  }
  // The sum counts the ways of running that were asked for: 0 gives the usage hint, 2 or 3 the
  // exclusion message. Giving --script twice still counts as one.
  if (int(script) + int(autoplay) + int(report) != 1)
    return Error(script || autoplay || report ? "--script, --autoplay and --report exclude each other"
                                              : "say --script FILE, --autoplay --levels N or --report DIR --levels N --runs R");
  // Every path in this block returns, so the checks after it deal with script or autoplay alone.
  // ReportRun turns powerups off itself and gives each play its own session, so options that say
  // otherwise are refused, not ignored.
  if (report) {
    if (!levelsGiven || !runsGiven) return Error("--report needs --levels N and --runs R");
    if (c.powerups) return Error("the report's bot uses no powerups");
    if (c.relaxed) return Error("the report measures play against the clock: no --relaxed");
    if (c.android || !c.classPath.empty() || !c.jvmLibrary.empty()) return Error("the report plays on the desktop platform");
    if (c.dataDir) return Error("the report's plays each start from defaults in a folder of their own: no --data-dir");
    c.mode = Mode::Report;
    return {c, {}};
  }
  if (runsGiven || botGiven) return Error("--runs, --pace and --mistakes belong to --report");
  if (autoplay && !levelsGiven) return Error("--autoplay needs --levels N");
  // --from is not in this list because a script may start at a stored level too.
  if (script && (levelsGiven || c.powerups || c.relaxed))
    return Error("--levels, --powerups and --relaxed belong to --autoplay (a script says set int RelaxedMode 1)");
  if ((!c.classPath.empty() || !c.jvmLibrary.empty()) && !c.android)
    return Error("--class-path and --jvm belong to --platform android");
  // Exactly one of the two is set by now, so not script means autoplay.
  c.mode = script ? Mode::Script : Mode::Autoplay;
  return {c, {}};
}

// The defaults quoted in this text (seed 1, 1.5 seconds per pick, chance 0.1) are typed by hand
// and repeat the initialisers in CommandLine.h; change both together.
std::string CommandLine::Help() {
  std::string help =
      "trinket-sim: the game headless, in frames of exactly 1/60 s of real time, with no window and no\n"
      "sound device. With the same seed, script and data folder a run and its output are identical.\n"
      "\n"
      "usage:\n"
      "  trinket-sim --script FILE [--seed N] [--data-dir DIR] [--from L] [--log] [--platform P]\n"
      "      Runs the script (FILE - reads standard input and runs each line as it arrives, so a\n"
      "      program can read a dump before it sends the next command). Exit 0 when every expect\n"
      "      held, 1 at the first that failed, 2 at a script error; both name the line.\n"
      "  trinket-sim --autoplay --levels N [--from L] [--powerups] [--relaxed] [--seed N] [--data-dir DIR] [--log]\n"
      "      Boots, presses play and plays N levels with a bot that taps only what the camera shows\n"
      "      (a ray from the camera through the tapped point hits that object first). No powerups\n"
      "      unless --powerups; continues with gold when it can; after a win the next level, after\n"
      "      a loss the same level again from the main menu. One JSON line per level:\n"
      "        {\"level\":L,\"won\":B,\"seconds\":S,\"taps\":T,\"powerups\":P,\"continues\":C,\"mode\":M}\n"
      "      (mode \"normal\", or \"relaxed\" with --relaxed, which stores \"RelaxedMode\" = 1 first:\n"
      "      levels without a countdown)\n"
      "      (seconds: game time from the level's load to its last merge or its final loss), then\n"
      "      a summary line. Exit 1 if the bot stalled (neither won nor lost in 900 s).\n"
      "  trinket-sim --report DIR --levels N --runs R [--from A] [--pace SECONDS] [--mistakes P]\n"
      "      Plays levels A (default 0) to A+N-1, R times each with seeds 1 to R, each play from\n"
      "      stored defaults at its level, by a bot that takes SECONDS per pick (default 1.5), sees\n"
      "      what the camera shows, uses no powerups and no continues, and with chance P (default\n"
      "      0.1, drawn from the play's seed) picks a kind it holds no pair of. Writes\n"
      "      DIR/report.json and DIR/report.html (one self-contained page: a table per level and\n"
      "      inline SVG charts, no scripts): win rate, median and worst time left of the wins, taps,\n"
      "      the fullest bar, the longest spell with nothing in sight, and a flag where the win\n"
      "      rate lies 20 points or more below (too hard) or above (too easy) the median of the\n"
      "      five levels around it. Exit 0 when both files were written.\n"
      "  trinket-sim --help\n"
      "\n"
      "options:\n"
      "  --seed N        the random seed (default 1)\n"
      "  --data-dir DIR  where settings.json and trinket.log live; without it a fresh temporary\n"
      "                  folder is used and removed at exit, so runs start from defaults and never\n"
      "                  touch a player's progress. These folders live under\n"
      "                  $TMPDIR/trinket-sim-<user id>; each start removes those of killed runs\n"
      "  --from L        stores \"SavedLevel\" = L before boot\n"
      "  --log           also copies the game's log to standard error\n"
      "  --platform P    desktop (the default: no native SDK, its calls give their local answers)\n"
      "                  or android: a Java VM runs the native SDK's stand-in through the JNI\n"
      "                  bridge, and the script's native lines play the SDK's side. No Java VM:\n"
      "                  exit 2\n"
      "  --class-path CP with android: where the stand-in's classes are (jars or folders, ':'\n"
      "                  between), instead of trinket-native-standin.jar beside trinket-sim\n"
      "  --jvm LIB       with android: the Java VM's library (default: the JDK 17 of the build)\n"
      "\n";
  // The script commands and the dump are described by the driver's own texts, so an edit there
  // shows up here by itself.
  help += driver::ScriptCommand::Help();
  help += "\n";
  help += driver::StateDump::kHelp;
  help +=
      "  trinket-sim adds native{platform, calls}: platform \"desktop\" or \"android\", calls the\n"
      "  calls the native SDK's stand-in received, in order (\"showVideo\", \"getRemoteData(is_shen_he)\");\n"
      "  none on the desktop, which makes no native call.\n";
  // The doubled backslashes print as \n, which the shell's printf turns into line breaks when the
  // example is run.
  help +=
      "\n"
      "example:\n"
      "  printf 'boot\\npress PlayButton\\nwait 1\\ndump\\n' | trinket-sim --script - --seed 3\n";
  return help;
}

}  // namespace sim
