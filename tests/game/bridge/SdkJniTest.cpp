// The native facade on Android, through the JNI bridge into a real Java VM running the native
// SDK's stand-in: channel rules, the screen-size and remote-switch reads, native failures, and
// ad results that reach the game thread through the frame queue, from whichever thread reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "app/standin/StandInControl.h"
#include "game/bridge/NativeCallback.h"
#include "game/bridge/Sdk.h"
#include "tests/engine/java/TestJvm.h"
#include "tests/game/bridge/BridgeTestKit.h"
#include "tests/support/EngineFixture.h"

namespace {

using VEXA::AdState;
using VEXA::Channel;
using VEXA::RemoteDataKey;
using VEXA::Sdk;

engine::EngineOptions AndroidOptions() {
  engine::EngineOptions options = testsupport::EngineHarness::DefaultOptions();
  options.platform.runtime = engine::RuntimePlatform::Android;
  options.platform.screen = {1080, 1920};
  return options;
}

class SdkJni : public testing::Test {
 protected:
  SdkJni() : harness({{"empty", [](engine::Scene&) {}}}, AndroidOptions()) {
    harness.Engine().SetJavaBridge(testsupport::StartTestJvm());
    harness.Boot();
    // A process holds a single Java VM, so answers and recorded calls could carry over from an
    // earlier test without this.
    standIn().Reset();
    harness.Engine().GetLog().TakeCaptured();
  }

  std::vector<std::string> Lines() { return testsupport::TakeLogLines(harness.Engine().GetLog()); }

  engine::Engine& E() { return harness.Engine(); }
  testsupport::EngineHarness harness;
  // A new control for every use is enough, because what it sets and reads is kept on the Java side
  // of the bridge.
  standin::StandInControl standIn() { return standin::StandInControl(E().Java()); }
};

TEST_F(SdkJni, ChannelAnswersOutsideOneToThreeAreNo) {
  const std::vector<std::pair<int, Channel>> cases = {
      {0, Channel::NO}, {4, Channel::NO}, {-1, Channel::NO}, {1, Channel::MI}, {2, Channel::OPPO}, {3, Channel::VIVO}};
  // Only 1 to 3 name a channel; 0 and 4 test the two edges of that range.
  for (auto [answer, channel] : cases) {
    standIn().SetChannel(answer);
    EXPECT_EQ(Sdk::getChannel(E()), channel) << answer;
  }
  EXPECT_EQ(standIn().Calls().size(), cases.size());  // asked anew each time
}

TEST_F(SdkJni, GatedCallOnChannelNoLogsAndReportsErrorWhileHideStillCallsJava) {
  std::vector<AdState> got;
  Sdk::showInter(E(), [&](AdState s) { got.push_back(s); });
  // The refusal is reported inside the call itself, before any frame has run.
  EXPECT_EQ(got, std::vector<AdState>{AdState::ERROR});
  EXPECT_EQ(Lines(), std::vector<std::string>{"VEXA_GAME 展示插屏"});
  Sdk::hideInter(E());
  EXPECT_TRUE(Lines().empty());
  // The refused show got no further than asking for the channel, and hiding does not ask for it at
  // all.
  EXPECT_EQ(standIn().Calls(), (std::vector<std::string>{"getChannel", "hideInter"}));

  // Channel 2 is one of the valid ones, so the same call now passes the gate.
  standIn().SetChannel(2);
  Sdk::showInter(E(), [&](AdState s) { got.push_back(s); });
  Sdk::showInner(E(), 10, 20, 300, 400);
  Sdk::showMoreGame(E());
  Sdk::showPrivacy(E());
  Sdk::showVideo(E());
  EXPECT_EQ(got.size(), 1u);  // the native path never reports by itself
  // Only showInter and showInner ask for the channel first; the other three go straight to Java.
  // Two names differ on the way: showInner arrives as showTempInner and showMoreGame as
  // jumpLeisureSubject.
  EXPECT_EQ(standIn().Calls(),
            (std::vector<std::string>{"getChannel", "hideInter", "getChannel", "showInter", "getChannel",
                                      "showTempInner(10,20,300,400)", "jumpLeisureSubject", "showPrivacy",
                                      "showVideo"}));
}

TEST_F(SdkJni, ServiceEmailAndScreenSize) {
  EXPECT_EQ(Sdk::getServiceEmail(E()), "");  // a null answer
  standIn().SetServiceEmail("kefu@example.com");
  EXPECT_EQ(Sdk::getServiceEmail(E()), "kefu@example.com");

  struct Case {
    std::optional<std::string> answer;
    int width, height;
  };
  // Outer spaces are ignored and so is a third number, but the separator must be a small x and
  // both sides must be whole numbers that fit: 99999999999 is too large for 32 bits.
  const std::vector<Case> cases = {
      {"720x1280", 720, 1280}, {"1080x2340x3", 1080, 2340}, {" 720x1280 ", 720, 1280},
      {std::nullopt, 1080, 1920}, {"", 1080, 1920},
      // Not of the form width x height: the engine's size rather than a failure.
      {"garbage", 1080, 1920}, {"12x", 1080, 1920}, {"x12", 1080, 1920}, {"12.5x7", 1080, 1920},
      {"99999999999x5", 1080, 1920}, {"720X1280", 1080, 1920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(null)"));
    standIn().SetScreenSize(c.answer);
    const VEXA::Size size = Sdk::getScreenSize(E());
    EXPECT_EQ(size.Width, c.width);
    EXPECT_EQ(size.Height, c.height);
  }
}

TEST_F(SdkJni, RemoteReadsTakeTheDefaultsTypeAndFallBackToIt) {
  struct Case {
    std::optional<std::string> answer;
    bool asBool;       // read with default true
    bool asBoolFalse;  // read with default false
    int32_t asInt;     // read with default -7
  };
  // As a bool, a whole number is true unless it is 0, so -12 is true, and the words true and false
  // count with other capitals or outer spaces. Other text gives the default, including 1.0 and
  // 2147483648, which is one above the 32-bit maximum. Null differs from empty text: it reads as
  // false even when the default is true. As an int, whatever is not a whole number in range gives
  // -7.
  const std::vector<Case> cases = {
      {"1", true, true, 1},           {"2", true, true, 2},          {"0", false, false, 0},
      {"True", true, true, -7},       {" false ", false, false, -7}, {"yes", true, false, -7},
      {"1.0", true, false, -7},       {"", true, false, -7},         {std::nullopt, false, false, -7},
      {"12", true, true, 12},         {" -12 ", true, true, -12},    {"+5", true, true, 5},
      {"abc", true, false, -7},       {"2147483648", true, false, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(null)"));
    standIn().SetRemoteData("is_shen_he", c.answer);
    EXPECT_EQ(Sdk::getRemoteData(E(), RemoteDataKey::is_shen_he, true), c.asBool);
    EXPECT_EQ(Sdk::getRemoteData(E(), RemoteDataKey::is_shen_he, false), c.asBoolFalse);
    EXPECT_EQ(Sdk::getRemoteData(E(), RemoteDataKey::is_shen_he, int32_t{-7}), c.asInt);
    EXPECT_EQ(Sdk::getRemoteData(E(), RemoteDataKey::is_shen_he, "dflt"), c.answer);  // text: unchanged, null stays null
  }
  standIn().SetRemoteData("is_shield_area", "1");
  // Drops the lines of the reads above, so the next check sees a single read.
  Lines();
  EXPECT_TRUE(Sdk::getRemoteData(E(), RemoteDataKey::is_shield_area, false));
  EXPECT_EQ(Lines(), std::vector<std::string>{"VEXA_GAME getRemoteData key: is_shield_area, data: 1"});
  EXPECT_EQ(standIn().Calls().back(), "getRemoteData(is_shield_area)");
}

TEST_F(SdkJni, JavaExceptionInAGetterReachesTheCallerNamingTheMethod) {
  for (const char* method : {"getChannel", "getServiceEmail", "getScreenSize", "showVideo"}) {
    SCOPED_TRACE(method);
    // Arms one failure for this method only.
    standIn().ThrowNext(method);
    try {
      // The names are compared as strings because == on two char pointers would compare addresses.
      if (std::string(method) == "getChannel") Sdk::getChannel(E());
      if (std::string(method) == "getServiceEmail") Sdk::getServiceEmail(E());
      if (std::string(method) == "getScreenSize") Sdk::getScreenSize(E());
      if (std::string(method) == "showVideo") Sdk::showVideo(E(), [](AdState) {});
      // Reached only if the call returned normally, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const engine::JavaError& e) {
      // The error carries the Java class and method besides the exception's own message, so a
      // failure can be traced to its call.
      EXPECT_EQ(e.ClassName(), Sdk::CLASS_NAME);
      EXPECT_EQ(e.Method(), method);
      EXPECT_THAT(e.what(), testing::HasSubstr("fails as asked"));
    }
  }
  EXPECT_EQ(Sdk::getChannel(E()), Channel::NO);  // one failure only
}

TEST_F(SdkJni, ResultsReportedFromAJavaThreadReachTheGameThreadInOrder) {
  std::vector<AdState> got;
  std::vector<std::thread::id> threads;
  Sdk::showVideo(E(), [&](AdState s) {
    got.push_back(s);
    threads.push_back(std::this_thread::get_id());
  });
  // 2, 1 and 3 become SHOW, SUCC and CLOSE. 7 and -1 name no state and are dropped without
  // disturbing the order of the rest.
  standIn().ReportFromThread({2, 1, 7, -1, 3});
  EXPECT_TRUE(got.empty()) << "results must wait for the game's frame";
  // One frame delivers all waiting results, and the same listener receives each of them.
  harness.Frames(1);
  EXPECT_EQ(got, (std::vector<AdState>{AdState::SHOW, AdState::SUCC, AdState::CLOSE}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());

  standIn().Report(4);  // on the calling thread: still through the queue
  EXPECT_EQ(got.size(), 3u);
  harness.Frames(1);
  // The listener is still in place after CLOSE and takes later results too.
  EXPECT_EQ(got.back(), AdState::CLICK);
}

TEST(NativeCallback, MapsCodesZeroToFourAndDropsTheRest) {
  engine::FrameQueue queue;
  VEXA::NativeCallback callback(queue);
  callback.onResult(3);  // no callback yet: dropped
  // Nothing is queued, so a result that comes before the listener is lost and not kept for it.
  EXPECT_EQ(queue.Pending(), 0u);
  std::vector<AdState> got;
  callback.setListener([&](AdState s) { got.push_back(s); });
  // 0 to 4 are the valid codes; 5 and -1 lie just outside them.
  for (int code : {0, 1, 2, 3, 4, 5, -1, 1000}) callback.onResult(code);
  // Plays the part of the game's frame, as there is no engine in this test.
  queue.RunPending();
  EXPECT_EQ(got, (std::vector<AdState>{AdState::ERROR, AdState::SUCC, AdState::SHOW, AdState::CLOSE, AdState::CLICK}));
  EXPECT_EQ(callback.InterfaceName(), "com.vexa.Interface.NativeCallback");
  // Calls from Java arrive by method name, and an unknown name is an error and not ignored like an
  // unknown code.
  EXPECT_THROW(callback.OnCall("onOther", {int32_t{1}}), std::invalid_argument);
}

}  // namespace
