// JavaProxy: the C++ side of a Java object that implements a Java interface given by its fully
// qualified name. The bridge routes each call of that interface's methods to OnCall, on whatever
// thread Java calls it: an implementation must hand game work to the game thread itself (through
// the engine's queue) and must be safe to destroy on any thread, since Java decides when it goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/java/JavaValue.h"

namespace engine {

class JavaProxy {
 public:
  explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;
  virtual ~JavaProxy() = default;

  // "com.example.Listener"
  const std::string& InterfaceName() const { return interfaceName_; }

  // One call of a method of the interface (methods return nothing). An exception thrown here goes
  // back to the Java caller as a Java exception.
  virtual void OnCall(std::string_view method, const std::vector<JavaValue>& args) = 0;

 private:
  std::string interfaceName_;
};

}  // namespace engine
