/*
 * Gathers the jars the Java VM needs, checks that they exist and starts the bridge, turning a
 * missing jar or a failed start into null and a message.
 */
#include "app/sim/NativePlatform.h"

#include <stdexcept>

#include "app/standin/StandInControl.h"
#if TRINKET_HAS_JAVA
#include "engine/java/jni/JniBridge.h"
#endif

namespace sim {

namespace {
std::filesystem::path ExecutableFolder() {
  // The link names the running binary whatever the working directory is; the working directory
  // serves only when the link cannot be read.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}
}  // namespace

std::unique_ptr<engine::JavaBridge> StartAndroidJava(const std::vector<std::filesystem::path>& standInPath,
                                                     const std::filesystem::path& jvmLibrary, std::string& error) {
#if TRINKET_HAS_JAVA
  const std::filesystem::path here = ExecutableFolder();
  engine::JniOptions options;
  options.jvmLibrary = jvmLibrary;
  options.classPath.push_back(here / engine::JniBridge::BridgeJarName());
  if (standInPath.empty()) options.classPath.push_back(here / standin::StandInControl::JarName());
  else options.classPath.insert(options.classPath.end(), standInPath.begin(), standInPath.end());
  // A Java VM silently ignores class path entries that do not exist, so a missing jar is named
  // here, before the VM starts.
  for (const auto& entry : options.classPath) {
    if (!std::filesystem::exists(entry)) {
      error = "--platform android: " + entry.string() + " does not exist";
      return nullptr;
    }
  }
  // Callers are promised null and `error`, so a failed start is not passed on as an exception.
  try {
    return engine::JniBridge::Start(options);
  } catch (const std::exception& e) {
    error = std::string("--platform android: ") + e.what();
    return nullptr;
  }
#else
  (void)standInPath;
  (void)jvmLibrary;
  error = "--platform android: this build has no Java bridge (configure with TRINKET_JAVA=ON)";
  return nullptr;
#endif
}

}  // namespace sim
