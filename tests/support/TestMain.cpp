// Test entry point: an engine assertion fails the running test with its message.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Assert.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::SetAssertHandler([](const char* file, int line, const std::string& message) {
    ADD_FAILURE_AT(file, line) << "engine assertion: " << message;
    throw std::logic_error("engine assertion: " + message);
  });
  return RUN_ALL_TESTS();
}
