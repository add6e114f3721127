/*
 * Turns script text into checked commands without running any of them. ParseScript cuts the text
 * into lines and gives each to Parse, which drops the comment, looks up the first word or two in
 * one table, and lets that row's reader check the arguments and fill the command. The readers
 * share the small word splitter, which eats the line from the front, so whatever is left at the
 * end is a surplus argument. Help is printed from the same table, so a command and its description
 * stay in one row.
 */
#include "app/driver/ScriptCommand.h"

#include <cmath>

#include "engine/core/ParseNumber.h"
#include "engine/core/Time.h"

namespace driver {
namespace {

using Parsed = ScriptCommand::Parsed;
using Kind = ScriptCommand::Kind;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // A blank text has no first character to cut at; the empty view returned here is how callers
  // recognise nothing left.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Everything before the first `#` that is not inside a double-quoted string.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A backslash inside quotes hides the next character, so an escaped quote does not end the
    // string. The line expect /a "x#1" # note keeps "x#1" and loses only the note. With a quote
    // left open, a later # is kept as text.
    if (quoted && c == '\\') ++i;
    else if (c == '"') quoted = !quoted;
    else if (c == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// The next word, and the rest after it.
std::string NextWord(std::string_view& rest) {
  // Trimming first lets any run of spaces or tabs separate words. At the end of the line the word
  // comes back empty and rest stays empty, which is how readers notice a missing argument.
  rest = Trim(rest);
  const auto end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, end);
  // rest is trimmed again, so trailing blanks never look like a surplus argument.
  rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
  return std::string(word);
}

// How deep brackets nest in a JSON text, strings skipped.
int Depth(std::string_view text) {
  // Works on raw text before it is parsed: [[1],{"a":2}] goes 1, 2, 1, 2, 1, 0 and gives 2.
  // Unbalanced or mismatched brackets are not noticed here; the JSON parser reports them.
  int depth = 0, deepest = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// A day of frames: more is a typo, and would not fit the frame count.
constexpr double kLongestWaitSeconds = 24.0 * 3600.0;
// The engine's screen: the 9:16 game view in pixels.
constexpr float kScreenWidth = 1080.f;
// Both edges count as inside for click, so a y of exactly 1920 is accepted.
constexpr float kScreenHeight = 1920.f;

// Recorded pointers lie on the window, which is at most 16384 points: far less than this.
constexpr float kPointerReach = 100000.f;
// A desktop frame is capped far below this; more is a typo.
constexpr float kLongestStepSeconds = 1.f;

// A Parsed holds either a command or an error. A blank line gives one with neither, and
// ParseScript skips it.
Parsed Error(std::string message) { return {std::nullopt, std::move(message)}; }
Parsed Done(ScriptCommand command) { return {std::move(command), {}}; }

// One command of the language: its word, how it is written, what it does, and its reader,
// which gets the command with its kind already set and the line after the word.
struct Row {
  // One word, or two joined by a single space, the form in which Parse rebuilds them for the
  // comparison.
  const char* word;
  Kind kind;
  // Shown by Help and also appended to errors that begin with "this command".
  const char* usage;
  // Line breaks in here split the text into help lines, which Help indents to the same column.
  const char* help;
  Parsed (*read)(ScriptCommand c, std::string_view rest);
};

Parsed NoArguments(ScriptCommand c, std::string_view rest) {
  // The opening "this command" is a marker: Parse swaps it for the row's word and adds the usage,
  // so boot now is answered with "boot takes no arguments: boot". Rewording it here would lose
  // that.
  if (!rest.empty()) return Error("this command takes no arguments");
  return Done(std::move(c));
}

Parsed ReadSet(ScriptCommand c, std::string_view rest) {
  // The two declarations are evaluated left to right, so the key is taken from the line before the
  // value. The other readers that take two words rely on the same order.
  const std::string key = NextWord(rest), value = NextWord(rest);
  // One reader serves both set commands and tells them apart by the kind that Parse filled in
  // beforehand.
  const char* type = c.kind == Kind::SetInt ? "int" : "float";
  if (key.empty() || value.empty() || !rest.empty())
    return Error(std::string("set needs a key and one value: set ") + type + " KEY VALUE");
  c.name = key;
  // An integer goes to number and a float to real; only the field that fits the kind is filled.
  if (c.kind == Kind::SetInt) {
    const auto v = engine::ParseNumber<int>(value);
    if (!v) return Error("set int: '" + value + "' is not a whole number");
    c.number = *v;
  } else {
    const auto v = engine::ParseNumber<float>(value);
    if (!v) return Error("set float: '" + value + "' is not a number");
    c.real = *v;
  }
  return Done(std::move(c));
}

Parsed ReadName(ScriptCommand c, std::string_view rest) {
  c.name = NextWord(rest);
  // Only the count of words is checked. Whether a button or key of that name exists cannot be
  // known from the text.
  if (c.name.empty() || !rest.empty()) return Error("this command needs one name");
  return Done(std::move(c));
}

Parsed ReadTap(ScriptCommand c, std::string_view rest) {
  const std::string kind = NextWord(rest), index = NextWord(rest);
  const auto k = engine::ParseNumber<int>(kind);
  if (!k) return Error("tap needs a kind number: tap KIND [N]");
  c.number = *k;
  // The index is optional; without a second word c.index keeps the value it started with. A
  // negative one is refused, as indexes count from 0.
  if (!index.empty()) {
    const auto n = engine::ParseNumber<int>(index);
    if (!n || *n < 0) return Error("tap: '" + index + "' is not an index from 0");
    c.index = *n;
  }
  if (!rest.empty()) return Error("tap takes a kind and at most one index");
  return Done(std::move(c));
}

Parsed ReadClick(ScriptCommand c, std::string_view rest) {
  const std::string x = NextWord(rest), y = NextWord(rest);
  const auto px = engine::ParseNumber<float>(x), py = engine::ParseNumber<float>(y);
  if (!px || !py || !rest.empty()) return Error("click needs a point: click X Y");
  // Written as a negated range so that NaN, for which each comparison is false, would be refused
  // as well.
  if (!(*px >= 0.f && *px <= kScreenWidth && *py >= 0.f && *py <= kScreenHeight))
    return Error("click: (" + x + ", " + y + ") lies outside the 1080 x 1920 game view");
  c.point = {*px, *py};
  return Done(std::move(c));
}

// A point of a recorded pointer: anywhere a window can put it, also off the game view (a
// letterbox bar, a cursor that left the window).
Parsed ReadPointer(ScriptCommand c, std::string_view rest) {
  const std::string x = NextWord(rest), y = NextWord(rest);
  const auto px = engine::ParseNumber<float>(x), py = engine::ParseNumber<float>(y);
  if (!px || !py || !rest.empty()) return Error("this command needs a point");
  // Negative points are allowed here, unlike in click, because a recorded cursor may be left of or
  // above the view. The bound only catches absurd values.
  if (!(std::fabs(*px) <= kPointerReach && std::fabs(*py) <= kPointerReach))
    return Error("(" + x + ", " + y + ") lies too far off the game view");
  c.point = {*px, *py};
  return Done(std::move(c));
}

Parsed ReadSeed(ScriptCommand c, std::string_view rest) {
  // Read as 64-bit unsigned, so seeds above the int range keep their full value.
  const auto n = engine::ParseNumber<uint64_t>(NextWord(rest));
  if (!n || !rest.empty()) return Error("seed needs one whole number from 0: seed N");
  c.seed = *n;
  return Done(std::move(c));
}

Parsed ReadStep(ScriptCommand c, std::string_view rest) {
  const std::string length = NextWord(rest), count = NextWord(rest);
  const auto s = engine::ParseNumber<float>(length);
  // Zero is refused, while exactly 1 second is allowed.
  if (!s || !(*s > 0.f && *s <= kLongestStepSeconds) || !rest.empty())
    return Error("step needs a frame length above 0 and at most 1 second: step SECONDS [N]");
  // real is the length of one frame and number the count of frames: step 0.02 3 stores 0.02 and 3,
  // and step 0.02 alone stores a count of 1.
  c.real = *s;
  c.number = 1;
  if (!count.empty()) {
    const auto n = engine::ParseNumber<int>(count);
    if (!n || *n < 1) return Error("step: '" + count + "' is not a count from 1");
    c.number = *n;
  }
  return Done(std::move(c));
}

Parsed ReadApp(ScriptCommand c, std::string_view rest) {
  c.name = NextWord(rest);
  // The name is stored before it is checked, which does no harm: on an error the command is
  // dropped and only the message is returned.
  if ((c.name != "background" && c.name != "foreground") || !rest.empty())
    return Error("app needs background or foreground: app STATE");
  return Done(std::move(c));
}

Parsed ReadWindow(ScriptCommand c, std::string_view rest) {
  const std::string w = NextWord(rest), h = NextWord(rest);
  const auto pw = engine::ParseNumber<int>(w), ph = engine::ParseNumber<int>(h);
  if (!pw || !ph || !rest.empty()) return Error("window needs a size: window WIDTH HEIGHT");
  // The limits are inclusive on both sides, and the smallest size, 90 x 160, has the 9:16 shape of
  // the game view.
  if (*pw < 90 || *ph < 160 || *pw > 16384 || *ph > 16384)
    return Error("window: " + w + " x " + h + " is not between 90 x 160 and 16384 x 16384");
  // The command has no size fields, so number carries the width and index the height. Code that
  // runs it must read them in that order.
  c.number = *pw;
  c.index = *ph;
  return Done(std::move(c));
}

Parsed ReadFrames(ScriptCommand c, std::string_view rest) {
  const auto n = engine::ParseNumber<int>(NextWord(rest));
  // Zero frames is a valid command.
  if (!n || *n < 0 || !rest.empty()) return Error("frames needs one count from 0: frames N");
  c.number = *n;
  return Done(std::move(c));
}

Parsed ReadWait(ScriptCommand c, std::string_view rest) {
  // Read as a double: 0.6 as a float is a hair over 36 frames and would round up to 37.
  const auto s = engine::ParseNumber<double>(NextWord(rest));
  if (!s || *s < 0.0 || !rest.empty()) return Error("wait needs a number of seconds from 0: wait SECONDS");
  // At 60 frames a second the longest wait is 86400 x 60 = 5184000 frames, well within an int.
  if (*s > kLongestWaitSeconds) return Error("wait: at most 86400 seconds at a time");
  c.real = static_cast<float>(*s);
  // Counted from the double rather than from c.real, whose float rounding could add a frame. A
  // wait of 0.6 seconds gives 36 frames; 0.61 gives 36.6, rounded up to 37.
  c.number = engine::FixedFramesFor(*s);
  return Done(std::move(c));
}

Parsed ReadExpect(ScriptCommand c, std::string_view rest) {
  // Only the path is cut off as a word. The value is whatever remains, so it may contain spaces,
  // as in expect /a [1, 2].
  const std::string path = NextWord(rest);
  if (path.empty() || rest.empty()) return Error("expect needs a path and a value: expect PATH VALUE");
  // The pointer is built only to see whether it is well formed and is then thrown away; the
  // command keeps the path as text. A path without a leading slash fails here, with its line
  // number, instead of during the run.
  try {
    (void)Json::json_pointer(path);
  } catch (const Json::exception& e) {
    return Error("expect: '" + path + "' is not a JSON pointer (" + e.what() + ")");
  }
  // Checked before parsing. JsonMatch::Matches goes one call deeper for each level of the expected
  // value, so this cap also bounds that recursion.
  if (Depth(rest) > ScriptCommand::kMaxExpectDepth)
    return Error("expect: the value nests deeper than " + std::to_string(ScriptCommand::kMaxExpectDepth) +
                 " brackets");
  try {
    // Bare words are not JSON, so a string without quotes ends in the error below, whose hint
    // names the usual cause.
    c.value = Json::parse(rest);
  } catch (const Json::exception&) {
    return Error("expect: '" + std::string(rest) + "' is not a JSON value (strings need double quotes)");
  }
  c.path = path;
  return Done(std::move(c));
}

// `native WHAT ...`: what the native SDK's stand-in answers, which call fails, which result it
// reports. TEXT is the rest of the line; the word null stands for no text at all.
Parsed ReadNative(ScriptCommand c, std::string_view rest) {
  const std::string what = NextWord(rest);
  c.name = what;
  // TEXT is taken as it stands and is not read as JSON: quotes stay part of it, and "null" in
  // quotes is a text, not the missing one. With nothing after the word the text is empty, which
  // differs from null.
  const auto text = [](std::string_view t) { return t == "null" ? Json(nullptr) : Json(std::string(t)); };
  // Shared by the three forms that take a single number. It moves c out, so its result has to be
  // returned at once and c not used afterwards.
  const auto code = [&](const char* usage) -> Parsed {
    const auto n = engine::ParseNumber<int>(NextWord(rest));
    if (!n || !rest.empty()) return Error(std::string("native ") + what + " needs one whole number: " + usage);
    c.number = *n;
    return Done(std::move(c));
  };
  if (what == "channel") return code("native channel N");
  if (what == "report") return code("native report CODE");
  if (what == "report-from-thread") return code("native report-from-thread CODE");
  if (what == "email" || what == "screen") {
    // rest is passed whole, so spaces inside the text survive.
    c.value = text(rest);
    return Done(std::move(c));
  }
  if (what == "remote") {
    // The key is one word and must be present; the text after it may be empty.
    c.key = NextWord(rest);
    if (c.key.empty()) return Error("native remote needs a key and a text: native remote KEY TEXT");
    c.value = text(rest);
    return Done(std::move(c));
  }
  if (what == "throw") {
    // Only the shape is checked, one word; the method name itself is not compared with any list.
    c.key = NextWord(rest);
    if (c.key.empty() || !rest.empty()) return Error("native throw needs one method name: native throw METHOD");
    return Done(std::move(c));
  }
  // Also reached by native with nothing after it, when the quoted word is empty.
  return Error("native needs channel, email, screen, remote, throw, report or report-from-thread, not '" + what + "'");
}

// The language, in the order --help lists it. Help lines after the first are continuations.
const Row kCommands[] = {
    {"set int", Kind::SetInt, "set int KEY VALUE",
     "write a stored integer setting (before boot: what the game finds on disk)", ReadSet},
    {"set float", Kind::SetFloat, "set float KEY VALUE", "write a stored float setting", ReadSet},
    {"seed", Kind::Seed, "seed N", "seed the game's random source (before boot: a recording's first lines)", ReadSeed},
    {"boot", Kind::Boot, "boot", "load the scene at list position 0 (creation and start steps)", NoArguments},
    {"press", Kind::Press, "press NAME",
     "click the active button bound to operation NAME (PlayButton, PauseGame,\n"
     "ResumeGame, RestartGame, ReturnToMainMenu, NextLevel, PencilPowerup,\n"
     "EraserPowerup, ClockPowerup, ShufflePowerup, ContinueButtonPay,\n"
     "HowToPlayButton, IKnowButton, SoundOn, SoundOff, MusicOn, MusicOff, ...);\n"
     "an error if no active button has it, or if something drawn over it\n"
     "(a popup, a shade) would take a player's click",
     ReadName},
    {"tap", Kind::Tap, "tap KIND [N]",
     "tap the N-th (from 0) object of kind KIND in the play area: first the\n"
     "level's objects in list order (gm.inPlay, skipping any in the bar), then\n"
     "the copies thrown back by the eraser or a continue, oldest first. The\n"
     "tap reaches the object even if another hides it; a switched-off\n"
     "collider takes no tap, as for a player. No such object is an error",
     ReadTap},
    {"click", Kind::Click, "click X Y",
     "a pointer press and release at screen point X Y of the 1080 x 1920 game\n"
     "view (top-left origin, y down); whatever is drawn there takes it. The\n"
     "desktop sends it as a mouse click at the matching window point",
     ReadClick},
    {"key", Kind::Key, "key NAME",
     "a key press: Escape clicks the pause button where it stands (a popup\n"
     "over it takes the click). The desktop sends any SDL key name (F11\n"
     "toggles fullscreen); trinket-sim knows only the game's keys",
     ReadName},
    {"window", Kind::Window, "window W H", "resize the desktop's window to W x H points (trinket-sim has none: an error)",
     ReadWindow},
    {"frames", Kind::Frames, "frames N", "run N frames", ReadFrames},
    {"wait", Kind::Wait, "wait SECONDS", "run frames for that much real time, rounded up to whole frames", ReadWait},
    {"step", Kind::Step, "step SECONDS [N]",
     "run N frames (default 1) of SECONDS each: the frame lengths a recording\n"
     "holds, replayed exactly",
     ReadStep},
    {"down", Kind::Down, "down X Y",
     "a pointer press at screen point X Y for the next frame; runs no frame\n"
     "(up and move likewise: a recording's events, in the frame they came in)",
     ReadPointer},
    {"up", Kind::Up, "up X Y", "a pointer release at X Y for the next frame; runs no frame", ReadPointer},
    {"move", Kind::Move, "move X Y", "the pointer moved to X Y, for the next frame; runs no frame", ReadPointer},
    {"keypress", Kind::KeyPress, "keypress NAME", "the key as key NAME does, for the next frame; runs no frame", ReadName},
    {"app", Kind::App, "app STATE",
     "the application went to the background or came to the foreground (the\n"
     "window lost or got focus); runs no frame",
     ReadApp},
    {"native", Kind::Native, "native WHAT ...",
     "the native SDK's stand-in (trinket-sim --platform android only; elsewhere\n"
     "an error). TEXT is the rest of the line, the word null no text at all:\n"
     "  native channel N            getChannel answers N\n"
     "  native email TEXT           getServiceEmail answers TEXT\n"
     "  native screen TEXT          getScreenSize answers TEXT (e.g. 720x1280)\n"
     "  native remote KEY TEXT      getRemoteData(KEY) answers TEXT\n"
     "  native throw METHOD         the next call of METHOD raises a Java exception\n"
     "  native report CODE          the last ad callback gets CODE (0 ERROR, 1 SUCC,\n"
     "                              2 SHOW, 3 CLOSE, 4 CLICK) on the game thread\n"
     "  native report-from-thread CODE  the same from a Java thread, joined before the\n"
     "                              command ends\n"
     "a result reaches the game in the next frame; a report before any ad call\n"
     "is an error. The dump's native.calls lists the calls the stand-in got",
     ReadNative},
    {"dump", Kind::Dump, "dump", "print the state as one JSON line", NoArguments},
    {"expect", Kind::Expect, "expect PATH VALUE",
     "the state's value at JSON pointer PATH (e.g. /gm/tileBar) equals the\n"
     "JSON VALUE; numbers, also inside arrays, match within 1e-4, all else\n"
     "exactly; a path with no value fails; at most 64 brackets deep",
     ReadExpect},
};

}  // namespace

ScriptCommand::Parsed ScriptCommand::Parse(std::string_view line) {
  // The comment is removed before trimming, so a line holding only a comment becomes empty and is
  // treated as blank.
  std::string_view rest = Trim(StripComment(line));
  if (rest.empty()) return {};
  std::string word = NextWord(rest);
  // Two-word commands ("set int") are one row each.
  std::string_view afterSecond = rest;
  // Reads the second word from a copy, leaving rest whole in case the command has one word.
  // Joining with one space makes set and int match however far apart they were written.
  const std::string pair = word + " " + NextWord(afterSecond);
  for (const Row& row : kCommands) {
    // Compares contents, since pair is a std::string. For tap 3 1 the pair is "tap 3", which fits
    // no row; the row is then found by "tap" and its reader gets "3 1". For set int K 5 the pair
    // fits, and the reader gets "K 5".
    const bool twoWords = row.word == pair;
    if (!twoWords && row.word != word) continue;
    ScriptCommand c;
    c.kind = row.kind;
    Parsed parsed = row.read(std::move(c), twoWords ? afterSecond : rest);
    // rfind with position 0 tests only the start of the message. For press without a name, "this
    // command needs one name" becomes "press needs one name: press NAME".
    if (!parsed.Ok() && parsed.error.rfind("this command", 0) == 0)
      parsed.error = std::string(row.word) + parsed.error.substr(std::string_view("this command").size()) + ": " +
                     row.usage;
    return parsed;
  }
  // No row is called plain set, so a missing or unknown type falls through to here and gets a
  // better hint than "unknown command".
  if (word == "set") return Error("set needs a type, int or float: set int KEY VALUE");
  return Error("unknown command '" + word + "'");
}

std::string ScriptCommand::Help() {
  std::string help = "Script: one command a line; '#' starts a comment (not inside a \"string\"); blank lines are skipped.\n";
  constexpr size_t kColumn = 25;
  for (const Row& row : kCommands) {
    std::string_view text = row.help;
    std::string line = "  " + std::string(row.usage);
    // Pads the usage to the help column, but keeps at least one space when the usage is too long
    // for it. "  set float KEY VALUE" has 21 characters and gets 4 spaces.
    line.resize(std::max(kColumn, line.size() + 1), ' ');
    // The first help line follows the usage; each later one starts with 25 blanks so that the text
    // lines up.
    for (bool first = true; !text.empty(); first = false) {
      const size_t end = text.find('\n');
      help += (first ? line : std::string(kColumn, ' ')) + std::string(text.substr(0, end)) + "\n";
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
  }
  help +=
      "press, tap, click and key push their input and run exactly one frame, which dispatches it, so\n"
      "the next command sees the result. Frames are 1/60 s of real time. A script starts before\n"
      "boot: set lines write what the game finds on disk.\n";
  return help;
}

ParsedScript ParseScript(std::string_view text) {
  ParsedScript script;
  int number = 1;
  // number grows with every line, blank and comment lines included, so it matches what an editor
  // shows. For "boot\n\ndump" start goes 0, 5, 6, 10, and the commands carry the numbers 1 and 3.
  for (size_t start = 0; start < text.size(); ++number) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // A final line without a line break ends the loop here, and a text that ends in one yields no
    // extra empty line. A carriage return left before the break is trimmed by Parse.
    start = end == std::string_view::npos ? text.size() : end + 1;
    ScriptCommand::Parsed parsed = ScriptCommand::Parse(line);
    if (!parsed.Ok()) {
      script.errorLine = number;
      script.error = std::move(parsed.error);
      // The first error ends the parse and empties the list, so a script with a mistake on its
      // last line yields no commands at all rather than its correct first part.
      script.lines.clear();
      return script;
    }
    // Blank lines carry no command and are left out; the stored number keeps the link to the
    // source line.
    if (parsed.command) script.lines.push_back({number, std::move(*parsed.command)});
  }
  return script;
}

}  // namespace driver
