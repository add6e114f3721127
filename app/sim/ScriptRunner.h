// Runs a trinket-sim script against a session, one line at a time as the lines arrive, so a
// program on the other end of a pipe can read a dump before it sends the next command. Dumps go
// to `out`, flushed at once; failures and script errors go to `err` with the line number.
#pragma once

#include <iosfwd>
#include <string>

namespace sim {

class SimSession;

class ScriptRunner {
 public:
  enum ExitCode { kPassed = 0, kExpectFailed = 1, kScriptError = 2 };

  ScriptRunner(SimSession& session, std::ostream& out, std::ostream& err, std::string scriptName);

  // Stops at the first failed expect or script error.
  ExitCode Run(std::istream& script);

 private:
  // kPassed when the line is done and the script goes on.
  ExitCode RunLine(const std::string& line, int number);
  ExitCode Fail(int line, const std::string& message, ExitCode code);

  SimSession& session_;
  std::ostream& out_;
  std::ostream& err_;
  std::string scriptName_;
};

}  // namespace sim
