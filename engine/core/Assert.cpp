/*
 * Holds the one process-wide assertion handler and ends the program when a failed check is not
 * taken over by it.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
AssertHandler& Handler() {
  static AssertHandler handler;
  return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

void AssertFailed(const char* file, int line, const std::string& message) {
  // Only a handler that throws gets past the abort; one that returns falls through to it.
  if (Handler()) Handler()(file, line, message);
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, message.c_str());
  std::abort();
}

}  // namespace engine
