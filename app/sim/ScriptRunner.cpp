/*
 * Carries out a script on a session and turns the outcome into an exit code. Run reads a line,
 * RunLine has it parsed and passes the command to the session, and the first code other than
 * kPassed ends the script. The session refuses a command by returning a non-empty reason; Fail
 * prints that, like parse errors and failed expects, behind the script name and line number.
 */
#include "app/sim/ScriptRunner.h"

#include <istream>
#include <ostream>

#include "app/sim/ScriptCommand.h"
#include "app/sim/SimSession.h"
#include "engine/runtime/Engine.h"

namespace sim {

// The session and both streams are kept by reference and must outlive the runner.
ScriptRunner::ScriptRunner(SimSession& session, std::ostream& out, std::ostream& err, std::string scriptName)
    : session_(session), out_(out), err_(err), scriptName_(std::move(scriptName)) {}

ScriptRunner::ExitCode ScriptRunner::Run(std::istream& script) {
  std::string line;
  // Blank and comment lines are counted too, so the number matches the script as written.
  for (int number = 1; std::getline(script, line); ++number)
    if (const ExitCode code = RunLine(line, number); code != kPassed) return code;
  return kPassed;
}

ScriptRunner::ExitCode ScriptRunner::Fail(int line, const std::string& message, ExitCode code) {
  err_ << scriptName_ << ":" << line << ": " << message << std::endl;
  return code;
}

ScriptRunner::ExitCode ScriptRunner::RunLine(const std::string& line, int number) {
  const ScriptCommand::Parsed parsed = ScriptCommand::Parse(line);
  if (!parsed.Ok()) return Fail(number, "script error: " + parsed.error, kScriptError);
  if (!parsed.command) return kPassed;
  const ScriptCommand& c = *parsed.command;
  // Stays empty for commands that cannot be refused, so they pass the check after the switch.
  std::string refused;
  switch (c.kind) {
    case ScriptCommand::Kind::SetInt: session_.Engine().GetSettings().SetInt(c.name, c.number); break;
    case ScriptCommand::Kind::SetFloat: session_.Engine().GetSettings().SetFloat(c.name, c.real); break;
    case ScriptCommand::Kind::Boot: refused = session_.Boot(); break;
    case ScriptCommand::Kind::Press: refused = session_.Press(c.name); break;
    case ScriptCommand::Kind::Tap: refused = session_.Tap(c.number, c.index); break;
    // A wait was already converted to frames by the parser, so both kinds use `number`.
    case ScriptCommand::Kind::Frames:
    case ScriptCommand::Kind::Wait: session_.RunFrames(c.number); break;
    case ScriptCommand::Kind::Native: refused = session_.Native(c.name); break;
    case ScriptCommand::Kind::Dump: out_ << session_.TakeState().dump() << std::endl; break;
    case ScriptCommand::Kind::Expect: {
      const Json state = session_.State();
      const Json::json_pointer pointer(c.path);
      // An index too large for a number makes the lookup throw: that is no value there either.
      const Json* found = nullptr;
      try {
        if (state.contains(pointer)) found = &state.at(pointer);
      } catch (const Json::exception&) {
      }
      // A missing value fails even when null is expected: null matches only a value that is there.
      if (!found)
        return Fail(number, "expect " + c.path + " failed: expected " + c.value.dump() + ", but the state has no value there",
                    kExpectFailed);
      const Json& actual = *found;
      if (!JsonMatch::Matches(c.value, actual))
        return Fail(number, "expect " + c.path + " failed: expected " + c.value.dump() + ", actual " + actual.dump(),
                    kExpectFailed);
      break;
    }
  }
  if (!refused.empty()) return Fail(number, "script error: " + refused, kScriptError);
  return kPassed;
}

}  // namespace sim
