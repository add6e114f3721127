// JavaBridge: how the engine reaches a Java runtime (on Android, the one the app runs in): call a
// static method of a Java class by name with integer, text and proxy arguments, receiving an
// integer, a text (none for Java's null) or nothing. Every failure (a Java exception, a missing
// class or method, no Java at all) comes back as a JavaError naming the class and method; nothing
// Java-specific leaks into the caller, which never sees jni.h. Callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JavaError.h"
#include "engine/java/JavaProxy.h"
#include "engine/java/JavaValue.h"

namespace engine {

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // False for the bridge of a platform that has no Java; its calls all fail.
  virtual bool Available() const = 0;

  void CallStaticVoid(std::string_view className, std::string_view method, const std::vector<JavaArg>& args = {}) {
    StaticVoid(className, method, args);
  }
  int32_t CallStaticInt(std::string_view className, std::string_view method, const std::vector<JavaArg>& args = {}) {
    return StaticInt(className, method, args);
  }
  std::optional<std::string> CallStaticString(std::string_view className, std::string_view method,
                                              const std::vector<JavaArg>& args = {}) {
    return StaticString(className, method, args);
  }

 protected:
  virtual void StaticVoid(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) = 0;
  virtual int32_t StaticInt(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) = 0;
  virtual std::optional<std::string> StaticString(std::string_view className, std::string_view method,
                                                  const std::vector<JavaArg>& args) = 0;
};

}  // namespace engine
