// The tests' Java VM: one per test program (a process holds one), with the bridge's jar, the
// native SDK stand-in and the bridge tests' own Java on its class path. Each call gives a fresh
// bridge on that VM.
#pragma once

#include <memory>

#include "engine/java/jni/JniBridge.h"

namespace testsupport {

std::unique_ptr<engine::JniBridge> StartTestJvm();

}  // namespace testsupport
