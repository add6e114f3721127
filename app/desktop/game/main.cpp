// trinket: the game in a window.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/desktop/game/ContactSheet.h"
#include "app/desktop/game/DesktopGame.h"
#include "app/desktop/game/EventScript.h"
#include "app/desktop/game/FrameBench.h"
#include "app/driver/ScriptCommand.h"
#include "app/driver/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/ParseNumber.h"

namespace {

// The whole text is one number in the type's range, no sign unless it may be negative.
template <class T>
bool WholeNumber(const std::string& text, T& out) {
  // On failure `out` keeps its old value, so an option's default is not disturbed by bad text.
  const std::optional<T> v = engine::ParseNumber<T>(text);
  if (v) out = *v;
  return v.has_value();
}

// The command the player typed: scripts/play.sh says so, else the program's own path.
std::string CommandName(const char* argv0) {
  // An empty variable counts as unset, and argv[0] may itself be null or empty, hence the fixed
  // name as the last resort.
  const char* given = std::getenv("TRINKET_COMMAND_NAME");
  return given && *given ? given : (argv0 && *argv0 ? argv0 : "trinket");
}

// Joins the option list, the script language's help and the state dump's help into one string. The
// last two come from the driver's own code, so a change to either shows up here without an edit.
void PrintHelp(const std::string& command) {
  std::string help = "usage: " + command + " [options]\n";
  // The note about installing and building appears just when the name given contains "play.sh", as
  // that step belongs to the script and not to this program.
  if (command.find("play.sh") != std::string::npos)
    help += "  (play.sh first installs any missing packages and builds the game, then starts it)\n";
  help +=
      "  --help               this text\n"
      "  --data-dir DIR       where settings.json and trinket.log live (default: $XDG_DATA_HOME/trinket,\n"
      "                       else ~/.local/share/trinket)\n"
      "  --seed N             the random seed (default: from the clock)\n"
      "  --window WxH         window size in points (default 540x960)\n"
      "  --fullscreen         start fullscreen (F11 toggles)\n"
      "  --screenshot FILE    with --frames: write a PNG of the window after the last frame, then exit\n"
      "  --frames N           run N frames of exactly 1/60 s, then exit\n"
      "  --events FILE        play a script (below; the language trinket-sim runs) in fixed frames of\n"
      "                       1/60 s from before boot; dumps go to standard output. A script that\n"
      "                       never boots leaves it to the game. Exit 1 at a failed expect, 2 at a\n"
      "                       script error, both naming the line; the window closes at once\n"
      "  --state FILE         write the state dump (below) at exit\n"
      "  --record FILE        write what the player does as a script (the seed, the window size, the\n"
      "                       stored settings at boot, every pointer event, Escape and focus change in\n"
      "                       its frame, every frame's length) that trinket-sim --script or --events\n"
      "                       replays exactly. Under --events a press is recorded as the click on its\n"
      "                       button, and tap is refused (no click reaches what it can)\n"
      "  --bench              time the play scene's frame against a bare draw of its meshes (720x1280\n"
      "                       unless --window says otherwise), print the medians and exit\n"
      "  --contact-sheet FILE write a PNG of every item template and letter, labelled, and exit\n"
      "  --trace-start        log each start-up stage's time, up to the first frame on screen\n"
      "  --memory-report      at exit, print where the memory went: resident size after each start-up\n"
      "                       step (the GL driver's share), the textures, meshes and targets handed to\n"
      "                       the driver, the sound clips, physics, and resident memory by mapping\n"
      "Keys: Esc pauses, F11 fullscreen. With no display the offscreen video driver is used, and with\n"
      "no sound device the game runs silently.\n"
      "\n";
  help += driver::ScriptCommand::Help();
  help += "\n";
  help += driver::StateDump::kHelp;
  help +=
      "  The desktop adds window{size[w, h] in window points, barSlot0[x, y] or null, heap[[x, y]...]}:\n"
      "  bar slot 0 and each gm.heap object (in that order) as screen points of the game view, the\n"
      "  space click takes. Its sounds are always empty (the sound device plays them).\n"
      "\n"
      "example:\n"
      "  printf 'boot\\nframes 30\\npress PlayButton\\nwait 2\\ntap 4\\n' > /tmp/events.txt\n"
      "  " + command + " --data-dir /tmp/trinket-shot --frames 240 --events /tmp/events.txt --screenshot /tmp/play.png\n";
  // Written with fputs, not as a printf format, so a percent sign in the joined text or the
  // command name prints as it is.
  std::fputs(help.c_str(), stdout);
}
}  // namespace

// Reads the options from left to right into one DesktopOptions, then picks a single mode: contact
// sheet, bench or game. Bad usage exits with 2 before any mode starts; otherwise the chosen mode's
// result is the exit code.
int main(int argc, char** argv) {
  // Taken before anything else, so that --trace-start can count the set-up and option parsing
  // below as part of the start.
  const auto began = std::chrono::steady_clock::now();
  // The software rasteriser frees and re-takes large buffers every frame; keep them in the
  // process instead of paying page faults for them again each frame.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  desktop::DesktopOptions options;
  engine::Log log;
  bool bench = false;
  // Whether --window was given. The options already hold a default size, so their values alone
  // cannot tell, and the bench has a different default.
  bool sized = false;
  std::string contactSheet;
  // Returns the exit code as well as printing, so a caller can refuse and leave main in one
  // statement.
  auto refuse = [](const std::string& what) {
    std::fprintf(stderr, "trinket: %s (--help lists the options)\n", what.c_str());
    return 2;
  };
  // Options without a value are handled first and go straight to the next argument. Whatever gets
  // past them must be in kWithValue and takes the following argument too.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Acts as soon as it is reached: later arguments are not looked at, but a bad option before
      // it is still refused.
      PrintHelp(CommandName(argv[0]));
      return 0;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
      continue;
    } else if (arg == "--bench") {
      bench = true;
      continue;
    } else if (arg == "--trace-start") {
      // Handed the time from the top of main, not the moment this option is parsed, so its
      // position on the command line does not shift the figures.
      options.trace = desktop::StartTrace(true, began);
      continue;
    } else if (arg == "--memory-report") {
      desktop::MemoryReport::CountPhysicsAllocations();  // before any physics exists
      options.memory = desktop::MemoryReport(true);
      // The first reading, which later steps are compared with. It is taken while the options are
      // still being parsed, before a window or renderer exists.
      options.memory.Step("program loaded (at main)");
      continue;
    }
    // An option listed here also needs a branch in the chain below, or its value would be read and
    // dropped without a word.
    static const char* const kWithValue[] = {"--data-dir", "--seed",  "--window", "--screenshot",
                                             "--frames",   "--events", "--state",  "--contact-sheet", "--record"};
    if (std::find(std::begin(kWithValue), std::end(kWithValue), arg) == std::end(kWithValue))
      return refuse("unknown option '" + arg + "'");
    if (i + 1 >= argc) return refuse(arg + " needs a value");
    // Takes the next argument whatever it looks like, so "--frames --bench" reads "--bench" as the
    // count and is refused.
    const std::string v = argv[++i];
    if (arg == "--data-dir") {
      options.dataDir = v;
    } else if (arg == "--seed") {
      // 0 is accepted and means the same as leaving the option out: a seed from the clock.
      if (!WholeNumber(v, options.seed)) return refuse("--seed wants a whole number from 0, not '" + v + "'");
    } else if (arg == "--window") {
      // Splits at the first 'x', so "720x1280" gives 720 and 1280, while "720x1280x2" leaves
      // "1280x2" as the height and is refused. The missing-'x' test has to come first, since the
      // later ones use the position.
      const size_t x = v.find('x');
      if (x == std::string::npos || !WholeNumber(v.substr(0, x), options.width) ||
          !WholeNumber(v.substr(x + 1), options.height) || options.width < 90 || options.height < 160)
        return refuse("--window wants WxH of at least 90x160, for example 540x960, not '" + v + "'");
      sized = true;
    } else if (arg == "--screenshot") {
      options.screenshot = v;
    } else if (arg == "--frames") {
      // 0 is refused because in the options it stands for no frame count at all.
      if (!WholeNumber(v, options.frames) || options.frames <= 0)
        return refuse("--frames wants a count from 1, not '" + v + "'");
    } else if (arg == "--events") {
      // Parsed here, so a broken script ends the program before a window opens. ReadEventScript
      // has already logged the file and line, so no second message is printed.
      auto script = desktop::ReadEventScript(v, log);
      if (!script) return 2;
      options.script = std::move(*script);
      options.scriptName = v;
    } else if (arg == "--state") {
      options.stateFile = v;
    } else if (arg == "--record") {
      options.recordFile = v;
    } else if (arg == "--contact-sheet") {
      contactSheet = v;
    }
  }
  // The contact sheet wins if --bench is given too. Both modes return here, and the bench takes
  // nothing from the options but the window size.
  if (!contactSheet.empty()) return desktop::RunContactSheet(contactSheet);
  if (bench) return desktop::RunFrameBench(sized ? options.width : 720, sized ? options.height : 1280);
  // Checked after the loop, because --frames may come after --screenshot on the command line.
  if (options.screenshot && options.frames <= 0) return refuse("--screenshot needs --frames N");
  return desktop::RunDesktopGame(options);
}
