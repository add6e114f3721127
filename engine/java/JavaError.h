// JavaError: a failed call into Java (an exception Java raised, a missing class or method, no
// Java runtime at all), naming the class and method that were called. Never thrown on the desktop
// unless a caller ignores that the platform has no Java.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class JavaError : public std::runtime_error {
 public:
  JavaError(std::string className, std::string method, const std::string& reason)
      : std::runtime_error(className + "." + method + ": " + reason),
        className_(std::move(className)),
        method_(std::move(method)) {}

  const std::string& ClassName() const { return className_; }
  const std::string& Method() const { return method_; }

 private:
  std::string className_;
  std::string method_;
};

}  // namespace engine
