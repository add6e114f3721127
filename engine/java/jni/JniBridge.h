// JniBridge: the Java bridge on a real Java VM through JNI. A process holds one VM; the first
// bridge starts it (or joins one the host already runs) and later bridges share it, class path
// included. Any thread may call: one that Java does not know yet is attached for its lifetime.
// A proxy argument becomes a Java object of our NativeProxy class (from the bridge's jar); its C++
// side is released, on a Java thread, when Java collects the object, and is cut off from Java's
// calls when this bridge goes. Never include this from game code: it is for front ends and tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace engine {

struct JniOptions {
  // Jars and folders, the bridge's own jar among them.
  std::vector<std::filesystem::path> classPath;
  // The VM's shared library; the JDK the build was configured with unless set.
  std::filesystem::path jvmLibrary;
  // More VM options ("-Xmx64m"), after ours.
  std::vector<std::string> vmOptions;
};

class JniBridge final : public JavaBridge {
 public:
  // Throws std::runtime_error when there is no VM library, the VM does not start or the bridge's
  // jar is missing from the class path.
  static std::unique_ptr<JniBridge> Start(const JniOptions& options);
  static std::filesystem::path DefaultJvmLibrary();
  // The name of the jar the build makes for NativeProxy.
  static const char* BridgeJarName() { return "trinket-java-bridge.jar"; }

  ~JniBridge() override;

  bool Available() const override { return true; }

 protected:
  void StaticVoid(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) override;
  int32_t StaticInt(std::string_view className, std::string_view method, const std::vector<JavaArg>& args) override;
  std::optional<std::string> StaticString(std::string_view className, std::string_view method,
                                              const std::vector<JavaArg>& args) override;

 private:
  JniBridge() = default;
};

}  // namespace engine
