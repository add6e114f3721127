/*
 * Carries out script commands against a host and turns the outcome into an exit code. Both Run
 * overloads hand commands to Execute one by one and stop at the first code other than kPassed.
 * Execute asks the host or its driver to do the command: a returned text is a refusal and becomes
 * a script error, while an empty one lets the frames the command asked for run. Input is therefore
 * queued before the frames that are to see it.
 */
#include "app/driver/ScriptRunner.h"

#include <istream>
#include <ostream>

#include "engine/runtime/Engine.h"

namespace driver {

std::string ScriptHost::ResizeWindow(int, int) { return "window: this front end has no window"; }

std::string ScriptHost::Native(const ScriptCommand& command) {
  return "native " + command.name + ": this run is on the desktop platform, which has no native SDK "
         "(trinket-sim --platform android has its stand-in)";
}

// Steps the driver directly and never reports an ended run; a count of zero runs nothing and still
// returns true.
bool ScriptHost::AdvanceBy(float seconds, int count) {
  for (int i = 0; i < count; ++i) Driver().RunFrame(seconds);
  return true;
}

// Only queues the event in the engine's input and runs no frame. A kind other than Down or Up is
// pushed as a move.
std::string ScriptHost::PushPointer(ScriptCommand::Kind kind, glm::vec2 screen) {
  if (!Driver().Booted()) return "a pointer before boot: there is no scene yet";
  engine::Input& input = Driver().Engine().GetInput();
  if (kind == ScriptCommand::Kind::Down) input.PushPointerDown(screen);
  else if (kind == ScriptCommand::Kind::Up) input.PushPointerUp(screen);
  else input.PushPointerMove(screen);
  return {};
}

ScriptRunner::ScriptRunner(ScriptHost& host, std::ostream& out, std::ostream& err, std::string scriptName)
    : host_(host), out_(out), err_(err), scriptName_(std::move(scriptName)) {}

ScriptRunner::ExitCode ScriptRunner::Run(std::istream& script) {
  std::string line;
  for (int number = 1; std::getline(script, line); ++number) {
    const ScriptCommand::Parsed parsed = ScriptCommand::Parse(line);
    if (!parsed.Ok()) return Fail(number, "script error: " + parsed.error, kScriptError);
    if (!parsed.command) continue;
    if (const ExitCode code = Execute(*parsed.command, number); code != kPassed) return code;
  }
  return kPassed;
}

ScriptRunner::ExitCode ScriptRunner::Run(const ParsedScript& script) {
  if (!script.Ok()) return Fail(script.errorLine, "script error: " + script.error, kScriptError);
  for (const ScriptLine& line : script.lines)
    if (const ExitCode code = Execute(line.command, line.number); code != kPassed) return code;
  return kPassed;
}

ScriptRunner::ExitCode ScriptRunner::Fail(int line, const std::string& message, ExitCode code) {
  err_ << scriptName_ << ":" << line << ": " << message << std::endl;
  return code;
}

ScriptRunner::ExitCode ScriptRunner::Execute(const ScriptCommand& c, int number) {
  using Kind = ScriptCommand::Kind;
  PlayerDriver& driver = host_.Driver();
  std::string refused;
  int frames = 0;  // to run once the command is done
  switch (c.kind) {
    case Kind::SetInt: driver.Engine().GetSettings().SetInt(c.name, c.number); break;
    case Kind::SetFloat: driver.Engine().GetSettings().SetFloat(c.name, c.real); break;
    case Kind::Seed:
      if (driver.Booted()) refused = "seed after boot: the game has drawn from it already";
      else driver.Engine().GetRandom().Seed(c.seed);
      break;
    case Kind::Boot: refused = host_.BootGame(); break;
    // frames is set even when the press is refused, but the refusal is checked first below, so no
    // frame runs then.
    case Kind::Press: refused = host_.PushPress(c.name), frames = 1; break;
    case Kind::Tap: refused = host_.PushTap(c.number, c.index), frames = 1; break;
    // Runs its frames here because their length comes from the script; frames stays 0, so Advance
    // is not called as well.
    case Kind::Step:
      if (!host_.AdvanceBy(c.real, c.number)) {
        err_ << scriptName_ << ":" << number << ": the run ended before the script did" << std::endl;
        return kStopped;
      }
      break;
    case Kind::Down:
    case Kind::Up:
    case Kind::Move: refused = host_.PushPointer(c.kind, c.point); break;
    // Same host call as Key but without a frame of its own, so several inputs can fall in one
    // frame; a recorded script runs its frames through step lines.
    case Kind::KeyPress: refused = host_.Key(c.name); break;
    case Kind::App:
      driver.Engine().AppStates().Notify(c.name == "background" ? engine::AppState::Background : engine::AppState::Foreground);
      break;
    case Kind::Click: refused = host_.Click(c.point), frames = 1; break;
    case Kind::Key: refused = host_.Key(c.name), frames = 1; break;
    case Kind::Window: refused = host_.ResizeWindow(c.number, c.index); break;
    case Kind::Frames:
    case Kind::Wait: frames = c.number; break;
    case Kind::Native: refused = host_.Native(c); break;
    case Kind::Dump: out_ << JsonMatch::Line(host_.TakeState()) << std::endl; break;
    case Kind::Expect: {
      // Held in a local because found points into it and is read until the case ends.
      const Json state = host_.State();
      const Json::json_pointer pointer(c.path);
      // An index too large for a number makes the lookup throw: that is no value there either.
      const Json* found = nullptr;
      try {
        if (state.contains(pointer)) found = &state.at(pointer);
      } catch (const Json::exception&) {
      }
      if (!found)
        return Fail(number,
                    "expect " + c.path + " failed: expected " + JsonMatch::Line(c.value) +
                        ", but the state has no value there",
                    kExpectFailed);
      if (!JsonMatch::Matches(c.value, *found))
        return Fail(number,
                    "expect " + c.path + " failed: expected " + JsonMatch::Line(c.value) + ", actual " +
                        JsonMatch::Line(*found),
                    kExpectFailed);
      break;
    }
  }
  if (!refused.empty()) return Fail(number, "script error: " + refused, kScriptError);
  if (frames > 0 && !host_.Advance(frames)) {
    err_ << scriptName_ << ":" << number << ": the run ended before the script did" << std::endl;
    return kStopped;
  }
  return kPassed;
}

}  // namespace driver
