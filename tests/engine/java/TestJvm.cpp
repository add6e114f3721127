#include "tests/engine/java/TestJvm.h"

#include "app/standin/StandInControl.h"

// Under AddressSanitizer a Java VM needs its own signal handling (it reads SIGSEGV as a safepoint
// or a null check), its threads' dynamic TLS is not for the leak checker to walk (it faults there),
// and what the VM keeps until exit is not our leak. Our code keeps every check: skipping TLS can
// only report more, never hide a leak of ours.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_options() { return "use_tls=0:suppressions=" TRINKET_LSAN_SUPPRESSIONS; }

namespace testsupport {

std::unique_ptr<engine::JniBridge> StartTestJvm() {
  engine::JniOptions options;
  const std::filesystem::path jars = TRINKET_JAR_DIR;
  options.classPath = {jars / engine::JniBridge::BridgeJarName(), jars / standin::StandInControl::JarName(),
                       TRINKET_TEST_JAR};
  return engine::JniBridge::Start(options);
}

}  // namespace testsupport
