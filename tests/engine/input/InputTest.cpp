// Pointer events through Input::Dispatch: taps on 3D objects, UI presses and clicks, targeted
// events for tools, and the per-frame pointer state.
#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/TapHandler.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIRect.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

class TapCounter : public ComponentOf<TapCounter>, public TapHandler {
 public:
  int taps = 0;
  bool tappable = true;  // what the tap filter asks
  void OnTap() override { ++taps; }
};

class PressCounter : public ComponentOf<PressCounter>, public PointerHandler {
 public:
  int downs = 0;
  int ups = 0;
  void OnPointerDown() override { ++downs; }
  void OnPointerUp() override { ++ups; }
};

class ClickCounter : public ComponentOf<ClickCounter> {
 public:
  int clicks = 0;
};

// A 540 x 960 screen (half the canvas resolution). Objects "A" and "B" fill the left and right
// halves of the view for the picker. The pause button, 200 x 100 canvas units centred on canvas
// (300, 1700), covers screen pixels x 100..200, y 85..135 over A; its label is a smaller child.
constexpr glm::vec2 kOnButton{150.f, 110.f};
constexpr glm::vec2 kOnLabelEdge{135.f, 100.f};
constexpr glm::vec2 kOnA{100.f, 600.f};
constexpr glm::vec2 kAlsoOnA{200.f, 700.f};
constexpr glm::vec2 kOnB{400.f, 600.f};

class InputTest : public ::testing::Test {
 protected:
  InputTest() : h(Scenes(), Options()) {
    h.Boot();
    Scene& scene = h.Scene();
    a = scene.Find("A")->GetComponent<TapCounter>();
    b = scene.Find("B")->GetComponent<TapCounter>();
    SceneObject& pauseObject = *scene.Find("ui")->FindChild("pause");
    pause = pauseObject.GetComponent<Button>();
    press = pauseObject.GetComponent<PressCounter>();
    clicks = pauseObject.GetComponent<ClickCounter>();
    const ObjectRef ra = a->Object().Handle(), rb = b->Object().Handle();
    input.SetObjectPicker([ra, rb](glm::vec2 p) { return p.x < 270.f ? ra : rb; });
    input.SetTapFilter([](SceneObject& o) { return o.GetComponent<TapCounter>()->tappable; });
  }

  static EngineOptions Options() {
    EngineOptions options = EngineHarness::DefaultOptions();
    options.platform.screen = {540, 960};
    return options;
  }

  static SceneList Scenes() {
    return {{"play", [](Scene& s) {
               s.CreateObject("A").AddComponent<TapCounter>();
               s.CreateObject("B").AddComponent<TapCounter>();
               SceneObject& ui = Canvas::CreateRoot(s, "ui").Object();
               SceneObject& pause = Image::Create(ui, "pause", "button", {200.f, 100.f}).Object();
               pause.SetPosition({300.f, 1700.f, 0.f});
               pause.AddComponent<PressCounter>();
               ClickCounter& counter = pause.AddComponent<ClickCounter>();
               Button& button = pause.AddComponent<Button>();
               // The builder binds to the component it made, as a scene editor would.
               ClickCounter* target = &counter;
               button.AddListener("PauseGame", [target] { ++target->clicks; });
               SceneObject& label = s.CreateObject("label", &pause);
               label.AddComponent<UIRect>(glm::vec2(100.f, 50.f));
               label.AddComponent<Text>("II");
             }}};
  }

  void Dispatch() { input.Dispatch(h.Scene()); }

  EngineHarness h;
  Input input;
  TapCounter* a = nullptr;
  TapCounter* b = nullptr;
  Button* pause = nullptr;
  PressCounter* press = nullptr;
  ClickCounter* clicks = nullptr;
};

TEST_F(InputTest, PressAndReleaseOnOneObjectIsATapAndAcrossTwoIsNone) {
  input.PushTap(kOnA);
  Dispatch();
  EXPECT_EQ(a->taps, 1);
  EXPECT_TRUE(input.PressedThisFrame());
  EXPECT_TRUE(input.ReleasedThisFrame());
  EXPECT_FALSE(input.Held());
  EXPECT_EQ(input.PointerPosition(), kOnA);

  // Down on A and up on B, over two frames: no tap for either.
  input.PushPointerDown(kOnA);
  Dispatch();
  EXPECT_TRUE(input.PressedThisFrame());
  EXPECT_FALSE(input.ReleasedThisFrame());
  EXPECT_TRUE(input.Held());
  input.PushPointerUp(kOnB);
  Dispatch();
  EXPECT_FALSE(input.PressedThisFrame());
  EXPECT_TRUE(input.ReleasedThisFrame());
  EXPECT_EQ(a->taps, 1);
  EXPECT_EQ(b->taps, 0);

  // Wandering about on the same object still taps it.
  input.PushPointerDown(kOnA);
  input.PushPointerMove(kOnB);
  input.PushPointerUp(kAlsoOnA);
  Dispatch();
  EXPECT_EQ(a->taps, 2);

  Dispatch();
  EXPECT_FALSE(input.PressedThisFrame());
  EXPECT_FALSE(input.ReleasedThisFrame());
}

TEST_F(InputTest, ATapOnAButtonClicksItAndNeverReachesTheObjectBehind) {
  input.PushTap(kOnButton);
  Dispatch();
  EXPECT_EQ(clicks->clicks, 1);
  EXPECT_EQ(a->taps, 0);
  EXPECT_TRUE(input.PointerOverUI());

  // A press on the label reaches the button that holds it.
  const Graphic* onLabel = UIRaycaster::Topmost(h.Scene(), Input::ScreenToCanvas(kOnLabelEdge, {540, 960}));
  ASSERT_NE(onLabel, nullptr);
  EXPECT_EQ(onLabel->Object().Name(), "label");
  input.PushPointerDown(kOnButton);
  input.PushPointerUp(kOnLabelEdge);
  Dispatch();
  EXPECT_EQ(clicks->clicks, 2);

  // A press that leaves the button before the release is no click, and no tap on A either.
  input.PushPointerDown(kOnButton);
  input.PushPointerUp(kOnA);
  Dispatch();
  EXPECT_EQ(clicks->clicks, 2);
  EXPECT_EQ(a->taps, 0);
  EXPECT_FALSE(input.PointerOverUI());

  // A press on A released over the button is neither.
  input.PushPointerDown(kOnA);
  input.PushPointerUp(kOnButton);
  Dispatch();
  EXPECT_EQ(clicks->clicks, 2);
  EXPECT_EQ(a->taps, 0);

  // A locked button still takes the hit: no click, and nothing behind it hears the tap.
  pause->interactable = false;
  input.PushTap(kOnButton);
  Dispatch();
  EXPECT_EQ(clicks->clicks, 2);
  EXPECT_EQ(a->taps, 0);
}

TEST_F(InputTest, PointerDownAndUpReachTheHandlerOfThePressedElement) {
  input.PushPointerDown(kOnLabelEdge);
  Dispatch();
  EXPECT_EQ(press->downs, 1);
  EXPECT_EQ(press->ups, 0);

  // The release goes to the element pressed, wherever the pointer is by then.
  input.PushPointerMove(kOnB);
  input.PushPointerUp(kOnB);
  Dispatch();
  EXPECT_EQ(press->ups, 1);
  EXPECT_EQ(clicks->clicks, 0);

  // A second press before any release ends the first one.
  input.PushPointerDown(kOnButton);
  input.PushPointerDown(kOnA);
  input.PushPointerUp(kOnA);
  Dispatch();
  EXPECT_EQ(press->downs, 2);
  EXPECT_EQ(press->ups, 2);
  EXPECT_EQ(clicks->clicks, 0);
  EXPECT_EQ(a->taps, 1);

  // A handler switched off hears nothing.
  press->SetEnabled(false);
  input.PushTap(kOnButton);
  Dispatch();
  EXPECT_EQ(press->downs, 2);
  EXPECT_EQ(clicks->clicks, 1);
}

TEST_F(InputTest, PushTapOnTapsAHiddenObjectUnlessTheFilterRefusesIt) {
  // A sits behind the button and the picker; a targeted tap reaches it all the same.
  input.PushTapOn(a->Object().Handle());
  Dispatch();
  EXPECT_EQ(a->taps, 1);
  EXPECT_TRUE(input.ReleasedThisFrame());

  a->tappable = false;
  input.PushTapOn(a->Object().Handle());
  Dispatch();
  EXPECT_EQ(a->taps, 1);
  EXPECT_FALSE(input.PressedThisFrame());
  EXPECT_FALSE(input.ReleasedThisFrame());
  // The filter vets what the picker finds too.
  input.PushTap(kOnA);
  Dispatch();
  EXPECT_EQ(a->taps, 1);

  // A destroyed object takes no targeted tap; where the picker still names it, a press is a
  // plain press (an engine assertion would fail this test).
  const ObjectRef gone = b->Object().Handle();
  h.Scene().Destroy(b->Object());
  h.Frames(1);
  input.PushTapOn(gone);
  Dispatch();
  EXPECT_FALSE(input.PressedThisFrame());
  input.PushTap(kOnB);
  Dispatch();
  EXPECT_TRUE(input.PressedThisFrame() && input.ReleasedThisFrame());
  EXPECT_EQ(a->taps, 1);
}

TEST_F(InputTest, PushClickOnPressesTheButtonThroughTheUiPath) {
  const Ref<Button> button = RefOf(*pause);
  input.PushClickOn(button);
  Dispatch();
  EXPECT_EQ(press->downs, 1);
  EXPECT_EQ(press->ups, 1);
  EXPECT_EQ(clicks->clicks, 1);
  EXPECT_TRUE(input.PressedThisFrame());
  EXPECT_FALSE(input.Held());

  pause->interactable = false;
  input.PushClickOn(button);
  Dispatch();
  EXPECT_EQ(press->downs, 2);
  EXPECT_EQ(clicks->clicks, 1);

  pause->interactable = true;
  pause->Object().SetActive(false);
  input.PushClickOn(button);
  Dispatch();
  EXPECT_EQ(press->downs, 2);
  EXPECT_EQ(clicks->clicks, 1);
  EXPECT_FALSE(input.PressedThisFrame());
}

}  // namespace
