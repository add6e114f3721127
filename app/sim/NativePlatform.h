// trinket-sim's Android platform: a Java VM started through the JNI bridge with the bridge's jar
// (always beside the executable) and the native SDK's stand-in (beside it too, unless a class
// path names where).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace sim {

// The bridge, or null with `error` saying why (no VM, a missing jar, a build without Java).
// An empty `jvmLibrary` is the build's JDK.
std::unique_ptr<engine::JavaBridge> StartAndroidJava(const std::vector<std::filesystem::path>& standInPath,
                                                     const std::filesystem::path& jvmLibrary, std::string& error);

}  // namespace sim
