/*
 * Turns one script line into a checked command, or into a message that says what is wrong with it.
 * Parse strips the comment, takes the first word and lets that word choose a branch; the branch
 * takes its arguments from the front of the same `rest` view with NextWord. Text still in `rest`
 * after that is an error, except for expect, whose whole remainder is the JSON value. Nothing is
 * kept between lines, so whether a command makes sense at that moment is left to whoever runs it.
 */
#include "app/sim/ScriptCommand.h"

#include <cmath>
#include <vector>

#include "engine/core/ParseNumber.h"

namespace sim {
namespace {

// The result is a view into the caller's text, not a copy, so it is valid only while that text
// lives. Text of nothing but blanks gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Everything before the first `#` that is not inside a double-quoted string.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a backslash takes the next character with it. In "a\"#b" the escaped quote
    // therefore does not end the string, and the # after it stays part of the value.
    if (quoted && c == '\\') ++i;
    else if (c == '"') quoted = !quoted;
    else if (c == '#' && !quoted) return line.substr(0, i);
  }
  // An unclosed quote hides every later #, so the line comes back whole.
  return line;
}

// The next word, and the rest after it.
std::string_view NextWord(std::string_view& rest) {
  // From "int KEY 5" this returns "int" and leaves "KEY 5" in `rest`. Once the words run out it
  // returns an empty word each time, which is how callers notice a missing argument.
  rest = Trim(rest);
  const auto end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
  return word;
}

// A day of frames: more is a typo, and would not fit the frame count.
constexpr double kLongestWaitSeconds = 24.0 * 3600.0;

// The message must not be empty: Parsed::Ok() looks only at the error text, so an empty one would
// pass for a blank line.
ScriptCommand::Parsed Error(std::string message) { return {std::nullopt, std::move(message)}; }
ScriptCommand::Parsed Done(ScriptCommand command) { return {std::move(command), {}}; }

}  // namespace

int ScriptCommand::FramesFor(double seconds) {
  // The small slack keeps 0.5 s at 30 frames despite rounding in the division.
  return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}

ScriptCommand::Parsed ScriptCommand::Parse(std::string_view line) {
  // The comment goes before the trim, so the blanks in front of a # are trimmed as well: "boot  #
  // start" becomes "boot".
  std::string_view rest = Trim(StripComment(line));
  // No command and no error: the result for a blank or comment line, which still counts as Ok().
  if (rest.empty()) return {};
  // A copy, because the error messages below join it to other strings.
  const std::string word(NextWord(rest));
  ScriptCommand c;

  // Sees `rest` by reference, so it checks what is left after the command word: "boot now" is
  // refused.
  auto noArguments = [&](Kind kind) -> Parsed {
    if (!rest.empty()) return Error("'" + word + "' takes no arguments");
    c.kind = kind;
    return Done(std::move(c));
  };

  if (word == "boot") return noArguments(Kind::Boot);
  if (word == "dump") return noArguments(Kind::Dump);

  if (word == "set") {
    const std::string type(NextWord(rest));
    const std::string key(NextWord(rest));
    const std::string value(NextWord(rest));
    if (type != "int" && type != "float") return Error("set needs a type, int or float: set int KEY VALUE");
    // One test covers too few and too many words: "set int KEY" leaves the value empty, and "set
    // int KEY 1 2" leaves "2" in `rest`.
    if (key.empty() || value.empty() || !rest.empty()) return Error("set needs a key and one value: set " + type + " KEY VALUE");
    c.name = key;
    if (type == "int") {
      const auto v = engine::ParseNumber<int>(value);
      if (!v) return Error("set int: '" + value + "' is not a whole number");
      c.kind = Kind::SetInt;
      c.number = *v;
    } else {
      const auto v = engine::ParseNumber<float>(value);
      if (!v) return Error("set float: '" + value + "' is not a number");
      c.kind = Kind::SetFloat;
      c.real = *v;
    }
    return Done(std::move(c));
  }

  if (word == "press" || word == "native") {
    const std::string name(NextWord(rest));
    // The name is a single word, so one with a blank in it is refused here.
    if (name.empty() || !rest.empty()) return Error(word + " needs one name: " + word + (word == "press" ? " NAME" : " RESULT"));
    c.kind = word == "press" ? Kind::Press : Kind::Native;
    c.name = name;
    return Done(std::move(c));
  }

  if (word == "tap") {
    const std::string kind(NextWord(rest));
    const std::string index(NextWord(rest));
    const auto k = engine::ParseNumber<int>(kind);
    if (!k) return Error("tap needs a kind number: tap KIND [N]");
    c.kind = Kind::Tap;
    c.number = *k;
    // Without a second word the index keeps its default 0: "tap 3" means the first object of kind
    // 3, "tap 3 2" the third.
    if (!index.empty()) {
      const auto n = engine::ParseNumber<int>(index);
      if (!n || *n < 0) return Error("tap: '" + index + "' is not an index from 0");
      c.index = *n;
    }
    if (!rest.empty()) return Error("tap takes a kind and at most one index");
    return Done(std::move(c));
  }

  if (word == "frames") {
    const std::string count(NextWord(rest));
    const auto n = engine::ParseNumber<int>(count);
    // Zero is a valid count; a negative one stops here and never reaches the session.
    if (!n || *n < 0 || !rest.empty()) return Error("frames needs one count from 0: frames N");
    c.kind = Kind::Frames;
    c.number = *n;
    return Done(std::move(c));
  }

  if (word == "wait") {
    const std::string seconds(NextWord(rest));
    // Read as a double: 0.6 as a float is a hair over 36 frames and would round up to 37.
    const auto s = engine::ParseNumber<double>(seconds);
    if (!s || *s < 0.0 || !rest.empty()) return Error("wait needs a number of seconds from 0: wait SECONDS");
    // Must come before FramesFor, whose cast to int needs a result in range. The longest wait
    // allowed is 86400 * 60 = 5184000 frames.
    if (*s > kLongestWaitSeconds) return Error("wait: at most 86400 seconds at a time");
    c.kind = Kind::Wait;
    c.real = static_cast<float>(*s);
    // Frames are counted from the double, not from the narrowed `real`, for the reason given
    // above. The runner uses only this number.
    c.number = FramesFor(*s);
    return Done(std::move(c));
  }

  if (word == "expect") {
    const std::string path(NextWord(rest));
    // `rest` is not split any further, so a value may contain blanks: in "expect /a [1, 2]" the
    // path is "/a" and the value "[1, 2]".
    if (path.empty() || rest.empty()) return Error("expect needs a path and a value: expect PATH VALUE");
    // Built only to check the syntax, then dropped. The command keeps the text, and the runner can
    // build the pointer from it again without a syntax error.
    try {
      (void)Json::json_pointer(path);
    } catch (const Json::exception& e) {
      return Error("expect: '" + path + "' is not a JSON pointer (" + e.what() + ")");
    }
    try {
      c.value = Json::parse(rest);
    } catch (const Json::exception&) {
      return Error("expect: '" + std::string(rest) + "' is not a JSON value (strings need double quotes)");
    }
    c.kind = Kind::Expect;
    c.path = path;
    return Done(std::move(c));
  }

  // Reached only when no word matched, since each branch above returns on all its paths. The
  // comparison is case-sensitive, so "Boot" ends up here.
  return Error("unknown command '" + word + "'");
}

// The literals join into one string, so each line needs its own \n. Parse does not read this text:
// a change to a command's syntax has to be made in both places.
const char* const ScriptCommand::kHelp =
    "Script: one command a line; '#' starts a comment (not inside a \"string\"); blank lines are skipped.\n"
    "  set int KEY VALUE      write a stored integer setting (before boot: what the game finds on disk)\n"
    "  set float KEY VALUE    write a stored float setting\n"
    "  boot                   load the scene at list position 0 (creation and start steps)\n"
    "  press NAME             click the active button bound to operation NAME (PlayButton, PauseGame,\n"
    "                         ResumeGame, RestartGame, ReturnToMainMenu, NextLevel, PencilPowerup,\n"
    "                         EraserPowerup, ClockPowerup, ShufflePowerup, ContinueButtonPay,\n"
    "                         HowToPlayButton, IKnowButton, SoundOn, SoundOff, MusicOn, MusicOff, ...);\n"
    "                         an error if no active button has it, or if something drawn over it\n"
    "                         (a popup, a shade) would take a player's click\n"
    "  tap KIND [N]           tap the N-th (from 0) object of kind KIND in the play area: first the\n"
    "                         level's objects in list order (gm.inPlay, skipping any in the bar), then\n"
    "                         the copies thrown back by the eraser or a continue, oldest first. The\n"
    "                         tap reaches the object even if another hides it; a switched-off\n"
    "                         collider takes no tap, as for a player. No such object is an error\n"
    "  frames N               run N frames\n"
    "  wait SECONDS           run frames for that much real time, rounded up to whole frames\n"
    "  native RESULT          deliver a native SDK result (not available yet: an error)\n"
    "  dump                   print the state as one JSON line\n"
    "  expect PATH VALUE      the state's value at JSON pointer PATH (e.g. /gm/tileBar) equals the\n"
    "                         JSON VALUE; numbers, also inside arrays, match within 1e-4, all else\n"
    "                         exactly; a path with no value fails\n"
    "press and tap push their event and run exactly one frame, which dispatches it, so the next\n"
    "command sees the result. Frames are 1/60 s of real time.\n";

}  // namespace sim
