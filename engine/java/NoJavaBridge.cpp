/*
 * Implements the bridge for a platform without Java: each typed hook ignores its arguments and
 * ends in Refuse, which throws a JavaError naming the class and method asked for.
 */
#include "engine/java/NoJavaBridge.h"

namespace engine {

namespace {
[[noreturn]] void Refuse(std::string_view className, std::string_view method) {
  throw JavaError(std::string(className), std::string(method), "no Java runtime on this platform");
}
}  // namespace

void NoJavaBridge::StaticVoid(std::string_view className, std::string_view method, const std::vector<JavaArg>&) {
  Refuse(className, method);
}

// Needs no return statement, because Refuse is marked noreturn.
int32_t NoJavaBridge::StaticInt(std::string_view className, std::string_view method, const std::vector<JavaArg>&) {
  Refuse(className, method);
}

std::optional<std::string> NoJavaBridge::StaticString(std::string_view className, std::string_view method,
                                                          const std::vector<JavaArg>&) {
  Refuse(className, method);
}

}  // namespace engine
