// NoJavaBridge: the bridge of a platform without Java (the desktop game). It makes no call; every
// call fails with a JavaError, so code that forgot to ask the platform first is told so.
#pragma once

#include "engine/java/JavaBridge.h"

namespace engine {

class NoJavaBridge final : public JavaBridge {
 public:
  bool Available() const override { return false; }

 protected:
  void StaticVoid(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) override;
  int32_t StaticInt(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) override;
  std::optional<std::string> StaticString(std::string_view className, std::string_view method,
                                              const std::vector<JavaArg>& args) override;
};

}  // namespace engine
