// Runs a script against a front end, one command at a time: lines from a stream as they arrive
// (so a program on the other end of a pipe can read a dump before it sends the next command), or
// a script parsed beforehand. Dumps go to `out`, flushed at once; failures and script errors go
// to `err` with the line number. What differs between front ends (how frames run, a window, the
// keyboard) is the host's; everything else is the player driver's, the same everywhere.
#pragma once

#include <iosfwd>
#include <string>

#include "app/driver/PlayerDriver.h"
#include "app/driver/ScriptCommand.h"

namespace driver {

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual PlayerDriver& Driver() = 0;
  // Runs `count` frames; false when the run is over (the window closed, its last frame ran).
  virtual bool Advance(int count) = 0;
  // Runs `count` frames of `seconds` each (a recording's frame lengths); the default steps the
  // driver, a front end with a loop of its own runs that.
  virtual bool AdvanceBy(float seconds, int count);
  // Boot, press and tap as the script commands do them (press and tap push input for the next
  // frame); the defaults are the driver's.
  virtual std::string BootGame() { return Driver().Boot(); }
  virtual std::string PushPress(const std::string& operation) { return Driver().Press(operation); }
  virtual std::string PushTap(int kind, int index) { return Driver().Tap(kind, index); }
  // A pointer event (down, up or move) at a screen point, for the next frame.
  virtual std::string PushPointer(ScriptCommand::Kind kind, glm::vec2 screen);
  // Each returns the reason it was refused, or empty. Click and key push input for the next
  // frame, as the driver's do; the defaults are the driver's.
  virtual std::string Click(glm::vec2 screen) { return Driver().Click(screen); }
  virtual std::string Key(const std::string& name) { return Driver().Key(name); }
  virtual std::string ResizeWindow(int width, int height);
  // A `native` command for the native SDK's stand-in; only a host with one can.
  virtual std::string Native(const ScriptCommand& command);
  // The state a dump prints; a front end may add a part of its own at the end.
  virtual Json State() { return Driver().State(); }
  virtual Json TakeState() { return Driver().TakeState(); }
};

class ScriptRunner {
 public:
  // kStopped: the host ended the run before the script did (its last frame ran first).
  enum ExitCode { kPassed = 0, kExpectFailed = 1, kScriptError = 2, kStopped = 3 };

  ScriptRunner(ScriptHost& host, std::ostream& out, std::ostream& err, std::string scriptName);

  // Stops at the first failed expect or script error.
  ExitCode Run(std::istream& script);
  ExitCode Run(const ParsedScript& script);

 private:
  // kPassed when the command is done and the script goes on.
  ExitCode Execute(const ScriptCommand& c, int number);
  ExitCode Fail(int line, const std::string& message, ExitCode code);

  ScriptHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  std::string scriptName_;
};

}  // namespace driver
