// Programmer-error checks for the engine and the game.
// A failed check calls the installed handler; the default logs the message and aborts.
// Tests install a handler that fails the running test. Never use for content or I/O errors.
#pragma once

#include <functional>
#include <string>

namespace engine {

using AssertHandler = std::function<void(const char* file, int line, const std::string& message)>;

// Returns the previous handler. A handler may throw to abandon the failing operation.
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(const char* file, int line, const std::string& message);

}  // namespace engine

#define TK_ASSERT(cond, message)                                            \
  do {                                                                      \
    if (!(cond)) ::engine::AssertFailed(__FILE__, __LINE__, (message));     \
  } while (false)
