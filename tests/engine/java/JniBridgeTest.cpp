// The Java bridge against a real Java VM: static calls, failures that name what was called, and
// proxies whose calls reach C++ from any Java thread and whose C++ side goes when Java lets go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/java/NoJavaBridge.h"
#include "tests/engine/java/TestJvm.h"

namespace {

using engine::JavaArg;
using engine::JavaError;
using engine::JavaValue;
using testing::HasSubstr;

// The dotted name of the Java helper class that the fixture's tests call. Its nested interface is
// spelled with a dollar sign, as in the constructor of RecordingListener.
constexpr const char* kTarget = "trinket.bridgetest.Target";

// One call as it arrived from Java. The thread id is read inside OnCall, so it names the thread
// that entered C++, not the one that later reads the record.
struct Call {
  std::string method;
  std::vector<JavaValue> args;
  std::thread::id thread;
};

// Keeps what Java sends so that a test can compare it afterwards. Java may call from a thread of
// its own while the test thread reads, so both sides take the mutex.
class RecordingListener final : public engine::JavaProxy {
 public:
  RecordingListener() : JavaProxy("trinket.bridgetest.Target$Listener") {}
  void OnCall(std::string_view method, const std::vector<JavaValue>& args) override {
    // Two arguments with -1 in front are the agreed signal to fail. The throw comes before the
    // lock and the push_back, so a failing call leaves no record.
    if (args.size() == 2 && args[0] == JavaValue(int32_t{-1})) throw std::runtime_error("boom from C++");
    const std::lock_guard lock(mutex);
    calls.push_back({std::string(method), args, std::this_thread::get_id()});
  }
  // Returns a copy made under the lock, so the caller can go through it without holding the mutex.
  std::vector<Call> Taken() {
    const std::lock_guard lock(mutex);
    return calls;
  }

  std::mutex mutex;
  std::vector<Call> calls;
};

// Wraps the text in an optional because an empty optional stands for Java's null, while an
// optional holding "" stays an empty string.
JavaArg Text(std::string text) { return std::optional<std::string>(std::move(text)); }

class JniBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    bridge = testsupport::StartTestJvm();
    // The VM and its classes outlive a single test, so a listener that an earlier test left in
    // Target is let go first.
    bridge->CallStaticVoid(kTarget, "drop");
  }

  std::unique_ptr<engine::JniBridge> bridge;
};

TEST_F(JniBridgeTest, StaticCallsCarryIntegersTextsAndNull) {
  EXPECT_EQ(bridge->CallStaticInt(kTarget, "add", {40, 2}), 42);
  EXPECT_EQ(bridge->CallStaticInt(kTarget, "add", {INT32_MIN, -1}), INT32_MAX);  // Java's wrap-around
  // Chinese and a character beyond 16 bits come back as they went: UTF-8 here, UTF-16 in Java.
  const std::string text = "展示插屏 🎲 x";
  EXPECT_EQ(bridge->CallStaticString(kTarget, "echo", {Text(text)}), text);
  // The die is one code point but lies beyond 16 bits, so Java stores it as a surrogate pair and
  // counts 2.
  EXPECT_EQ(bridge->CallStaticInt(kTarget, "length", {Text("🎲")}), 2);
  // An empty text and null must stay apart in both directions: "" comes back as "", an empty
  // optional as nullopt, and length answers -1 for null.
  EXPECT_EQ(bridge->CallStaticString(kTarget, "echo", {Text("")}), std::optional<std::string>(""));
  EXPECT_EQ(bridge->CallStaticString(kTarget, "echo", {std::optional<std::string>()}), std::nullopt);
  EXPECT_EQ(bridge->CallStaticInt(kTarget, "length", {std::optional<std::string>()}), -1);
}

TEST_F(JniBridgeTest, FailuresComeBackAsErrorsNamingClassAndMethod) {
  struct Case {
    const char* className;
    const char* method;
    std::vector<JavaArg> args;
    const char* reason;
  };
  // All cases go through CallStaticVoid, so the signature looked up ends in V and its parameters
  // follow from the arguments given. A text and an int ask for (Ljava/lang/String;I)V, which does
  // not match the add that takes two ints.
  const std::vector<Case> cases = {
      {kTarget, "fail", {Text("the SDK is down")}, "IllegalStateException: the SDK is down"},
      {"trinket.bridgetest.Missing", "anything", {}, "no such class"},
      {kTarget, "absent", {}, "no static method ()V"},
      {kTarget, "add", {Text("1"), 2}, "no static method (Ljava/lang/String;I)V"},  // wrong types
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    try {
      bridge->CallStaticVoid(c.className, c.method, c.args);
      // Reached when the call returned normally. Without it, a case that raises no error would
      // pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const JavaError& e) {
      EXPECT_EQ(e.ClassName(), c.className);
      EXPECT_EQ(e.Method(), c.method);
      EXPECT_THAT(e.what(), HasSubstr(std::string(c.className) + "." + c.method));
      EXPECT_THAT(e.what(), HasSubstr(c.reason));
    }
  }
  // The failures left nothing pending: the next call works.
  EXPECT_EQ(bridge->CallStaticInt(kTarget, "add", {1, 1}), 2);
}

TEST_F(JniBridgeTest, ProxyCallsReachCppOnTheThreadJavaUses) {
  auto listener = std::make_shared<RecordingListener>();
  bridge->CallStaticVoid(kTarget, "hold", {std::shared_ptr<engine::JavaProxy>(listener)});
  bridge->CallStaticVoid(kTarget, "callHeld", {7, Text("seven")});
  bridge->CallStaticVoid(kTarget, "callHeld", {8, std::optional<std::string>()});
  // The record is read straight afterwards, so the call made on the other Java thread has to be
  // finished when this returns.
  bridge->CallStaticVoid(kTarget, "callHeldFromThread", {9});

  const auto calls = listener->Taken();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].method, "onValue");
  EXPECT_EQ(calls[0].args, (std::vector<JavaValue>{int32_t{7}, std::string("seven")}));
  // A null text goes out as an empty optional but comes back to OnCall as nullptr.
  EXPECT_EQ(calls[1].args, (std::vector<JavaValue>{int32_t{8}, nullptr}));
  EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
  EXPECT_EQ(calls[2].args, (std::vector<JavaValue>{int32_t{9}, nullptr}));
  EXPECT_NE(calls[2].thread, std::this_thread::get_id());
}

TEST_F(JniBridgeTest, CppFailureInAProxyReachesTheJavaCallerAsAnException) {
  auto listener = std::make_shared<RecordingListener>();
  bridge->CallStaticVoid(kTarget, "hold", {std::shared_ptr<engine::JavaProxy>(listener)});
  // OnCall throws on -1, the Java caller catches the resulting exception and hands back its
  // message. For 3 nothing is thrown and the answer is empty.
  EXPECT_EQ(bridge->CallStaticString(kTarget, "callHeldAndCatch", {-1}), std::optional<std::string>("boom from C++"));
  EXPECT_EQ(bridge->CallStaticString(kTarget, "callHeldAndCatch", {3}), std::optional<std::string>(""));
}

TEST_F(JniBridgeTest, ProxyIsReleasedWhenJavaCollectsIt) {
  std::weak_ptr<RecordingListener> watched;
  {
    // The inner scope ends the test's own reference, so from then on the weak pointer shows
    // whether the bridge still keeps the object alive.
    auto listener = std::make_shared<RecordingListener>();
    watched = listener;
    bridge->CallStaticVoid(kTarget, "hold", {std::shared_ptr<engine::JavaProxy>(listener)});
  }
  // Java holds it: forcing a collection frees nothing.
  bridge->CallStaticVoid(kTarget, "collect");
  // A release may come a little after the collection, so a wrong one gets time to show before the
  // check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(watched.expired());

  bridge->CallStaticVoid(kTarget, "drop");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // One collection need not release the proxy at once, so it is asked for again until the object
  // is gone. The 20 s limit turns a lasting reference into a failure instead of a hang.
  while (!watched.expired() && std::chrono::steady_clock::now() < deadline) {
    bridge->CallStaticVoid(kTarget, "collect");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(watched.expired()) << "the cleaner never released the C++ side";
}

TEST_F(JniBridgeTest, EndingTheBridgeCutsJavaOffFromItsProxies) {
  auto listener = std::make_shared<RecordingListener>();
  std::weak_ptr<RecordingListener> watched = listener;
  bridge->CallStaticVoid(kTarget, "hold", {std::shared_ptr<engine::JavaProxy>(listener)});
  // The test's reference goes before the bridge does, which leaves the bridge's as the last one.
  listener.reset();
  bridge.reset();
  // The C++ object went with the bridge although Java still holds the proxy.
  EXPECT_TRUE(watched.expired());
  auto next = testsupport::StartTestJvm();
  // The held proxy now has no C++ object behind it. A call from Java must come to nothing rather
  // than fail, and a new bridge on the same VM is used to make it.
  EXPECT_NO_THROW(next->CallStaticVoid(kTarget, "callHeld", {1, Text("late")}));
  next->CallStaticVoid(kTarget, "drop");
}

// Uses no fixture, since this bridge works without a VM. The int, void and string calls are tried
// in turn, and each must throw.
TEST(NoJavaBridge, RefusesEveryCallNamingIt) {
  engine::NoJavaBridge none;
  EXPECT_FALSE(none.Available());
  try {
    none.CallStaticInt("com.example.Sdk", "getChannel", {});
    ADD_FAILURE() << "no error";
  } catch (const JavaError& e) {
    EXPECT_EQ(e.ClassName(), "com.example.Sdk");
    EXPECT_EQ(e.Method(), "getChannel");
  }
  EXPECT_THROW(none.CallStaticVoid("a.B", "c", {}), JavaError);
  EXPECT_THROW(none.CallStaticString("a.B", "c", {}), JavaError);
}

}  // namespace
