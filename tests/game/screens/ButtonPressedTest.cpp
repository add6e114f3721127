// Pressed-button feedback through the engine's pointer path: a held button is 15 % larger, its
// animator off; a release, or hiding the button while held, puts it back at scale 1.
#include <gtest/gtest.h>

#include "engine/core/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/screens/ButtonPressed.h"
#include "tests/support/EngineFixture.h"

using testsupport::EngineHarness;

namespace {

// The button stands at the canvas centre, which is the screen's centre.
constexpr glm::vec2 kOnButton{540.f, 960.f};

// One row of the table: the name becomes the test's suffix, and sceneScale is the scale the button
// has before it is ever pressed.
struct ButtonCase {
  const char* name;
  bool withAnimator;
  float sceneScale;
};

class ButtonPressedTest : public ::testing::TestWithParam<ButtonCase> {
 protected:
  ButtonPressedTest()
      : h({{"ui", [this](engine::Scene& s) {
             engine::SceneObject& ui = engine::Canvas::CreateRoot(s, "Canvas").Object();
             engine::SceneObject& b = s.CreateObject("Button", &ui);
             b.AddComponent<engine::UIRect>(glm::vec2(200.f, 100.f));
             b.AddComponent<engine::Image>();
             b.AddComponent<engine::Button>();
             b.SetLocalScale(GetParam().sceneScale);
             if (GetParam().withAnimator) b.AddComponent<engine::Animator>().DefineBool("jumping", true);
             pressed = &b.AddComponent<ButtonPressed>();
             button = &b;
           }}}) {
    h.Boot();
  }
  float Scale() const { return button->LocalScale().x; }
  // Null in the cases built without an animator, so the tests check it before each use.
  const engine::Animator* Anim() const { return button->GetComponent<engine::Animator>(); }

  // Declared before the two pointers, so it is constructed before their nullptr initialisers run.
  // The scene builder fills them during Boot(), called in the constructor body; pointers set any
  // earlier would be wiped.
  EngineHarness h;
  engine::SceneObject* button = nullptr;
  ButtonPressed* pressed = nullptr;
};

// The held size is 1.15 whatever the scene's scale: a button placed at 1.4 goes to 1.15, not 1.4 *
// 1.15 = 1.61.
TEST_P(ButtonPressedTest, GrowsWhileHeldAndReturnsToScaleOneOnRelease) {
  auto& input = h.Engine().GetInput();
  input.PushPointerDown(kOnButton);
  // Several frames show that the growth does not build up from frame to frame.
  h.Frames(3);
  EXPECT_FLOAT_EQ(Scale(), 1.15f);
  if (Anim()) {
    EXPECT_FALSE(Anim()->Enabled()) << "the animation stops while held";
  }

  input.PushPointerUp(kOnButton);
  h.Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 1.f) << "back to 1, whatever the scene's scale was";
  if (Anim()) {
    EXPECT_TRUE(Anim()->Enabled());
  }
}

TEST_P(ButtonPressedTest, HiddenWhileHeldItLetsGoAndShowsAgainAtScaleOne) {
  auto& input = h.Engine().GetInput();
  input.PushPointerDown(kOnButton);
  h.Frames(1);
  // Without a real press first, the checks at the end could pass on a button that was never held.
  ASSERT_TRUE(pressed->Held());
  button->SetActive(false);  // a screen closed under the finger
  h.Frames(1);
  // The finger lifts while the button is inactive, so the release comes with no visible button
  // under it.
  input.PushPointerUp(kOnButton);
  h.Frames(1);
  button->SetActive(true);
  h.Frames(1);
  EXPECT_FALSE(pressed->Held());
  EXPECT_FLOAT_EQ(Scale(), 1.f);
  if (Anim()) {
    EXPECT_TRUE(Anim()->Enabled());
  }
}

// Scales other than 1 tell a return to 1 from a return to the scene's own scale.
INSTANTIATE_TEST_SUITE_P(ButtonPressed, ButtonPressedTest,
                         ::testing::Values(ButtonCase{"plain", false, 1.f}, ButtonCase{"animated", true, 1.f},
                                           ButtonCase{"placedLarger", false, 1.4f},
                                           ButtonCase{"animatedPlacedSmaller", true, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
