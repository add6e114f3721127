// The scene drawer on the real play scene: the pause screen and the combo label are drawn on the
// look table's curves, so a drawer that takes the wrong curve, the wrong parameter or forgets a
// scale is caught here, and the table's own timing in tests/content/looks.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "app/view/SceneDrawer.h"
#include "content/looks/LookTable.h"
#include "content/scenes/GameScenes.h"
#include "engine/core/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameStatics.h"

namespace {

// Every step in these tests is one 60 Hz frame, about 16.7 ms, so 20 frames cover a third of a
// second and 30 frames half a second.
constexpr float kFrame = 1.f / 60.f;

// Each test gets its own engine, already in the play scene, and a drawer built on the base
// fixture's renderer. The tests press buttons or set animator flags, run frames, and compare what
// the drawer puts in list_ with values worked out from the look table at the same animator time.
class SceneDrawerLooks : public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before renderer_ is dereferenced.
    if (IsSkipped() || HasFatalFailure()) return;
    game::ResetStatics();
    engine::EngineOptions options;
    options.seed = 3;
    options.logToStderr = false;
    options.platform.screen = engine::ScreenSize{1080, 1920};
    engine_ = std::make_unique<engine::Engine>(content::GameScenes(), options);
    drawer_ = std::make_unique<view::SceneDrawer>(*renderer_);
    engine_->Boot(0);
    Press("PlayButton");
    // Press has already run the frame that handles the click; this one more passes before a test
    // looks for objects in the current scene.
    engine_->Frame(kFrame);
  }
  void TearDown() override {
    // The drawer was built from the base fixture's renderer, so it goes before the base TearDown
    // runs.
    drawer_.reset();
    engine_.reset();
    game::ResetStatics();
    RenderFixture::TearDown();
  }

  // An operation with no bound button fails before front() is reached. The assertion leaves this
  // helper only, not the test that called it.
  void Press(std::string_view operation) {
    const auto buttons = engine::Button::FindBound(engine_->CurrentScene(), operation);
    ASSERT_FALSE(buttons.empty()) << operation;
    engine_->GetInput().PushClickOn(buttons.front());
    engine_->Frame(kFrame);
  }

  // The object whose animator declares `parameter`.
  engine::SceneObject* AnimatedBy(std::string_view parameter) {
    for (const auto& o : engine_->CurrentScene().Objects()) {
      const auto* anim = o->GetComponent<engine::Animator>();
      if (!anim || o->IsTemplate()) continue;
      for (const auto& p : anim->Parameters())
        if (p.name == parameter) return o.get();
    }
    return nullptr;
  }

  // Returns the first drawn text equal to `text`, or null if there is none. The pointer leads into
  // list_, which the next call builds again, so use it before calling Drawn once more.
  const view::UiText* Drawn(const std::string& text) {
    drawer_->Build(*engine_, list_);
    for (const view::UiItem& item : list_.ui)
      if (const auto* t = std::get_if<view::UiText>(&item); t && t->text == text) return t;
    return nullptr;
  }

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<view::SceneDrawer> drawer_;
  view::DrawList list_;
};

TEST_F(SceneDrawerLooks, ThePauseScreenOpensAndClosesOnItsCurves) {
  engine::SceneObject* panel = AnimatedBy("pause");
  ASSERT_NE(panel, nullptr);
  const auto* anim = panel->GetComponent<engine::Animator>();
  const content::OverlayLook& look = content::Looks().overlays[0];
  ASSERT_EQ(look.parameter, "pause");
  const engine::Text* title = nullptr;
  for (const auto& o : engine_->CurrentScene().Objects())
    if (const auto* t = o->GetComponent<engine::Text>(); t && t->GetText() == "Paused" && o->Parent() &&
                                                         !o->IsTemplate())
      title = t;
  ASSERT_NE(title, nullptr);

  Press("PauseGame");
  ASSERT_TRUE(anim->GetBool("pause"));
  bool sawPart = false;
  // The engine steps in the loop header, so the `continue` below still moves on to the next frame.
  for (int frame = 0; frame < 20; ++frame, engine_->Frame(kFrame)) {
    const float since = static_cast<float>(anim->SecondsSinceChange("pause"));
    const float open = look.Openness(true, since);
    const view::UiText* drawn = Drawn("Paused");
    // While the openness is zero the drawer may leave the title out or draw it; neither is
    // checked.
    if (open <= 0.f) continue;
    ASSERT_NE(drawn, nullptr) << since << " s after the pause";
    EXPECT_NEAR(drawn->colour.a, title->colour.a * open, 1e-4f) << since << " s after the pause";
    EXPECT_NEAR(drawn->size, title->fontSize * look.Scale(open), 1e-3f) << since << " s after the pause";
    // The end values alone would not prove the curve is followed. Opening takes 0.25 s, about 15
    // of these 20 frames, so some must fall between 0.1 and 0.9.
    sawPart = sawPart || (open > 0.1f && open < 0.9f);
  }
  EXPECT_TRUE(sawPart) << "no frame caught the screen half open";

  Press("ResumeGame");
  ASSERT_FALSE(anim->GetBool("pause"));
  int closing = 0;
  for (int frame = 0; frame < 30; ++frame, engine_->Frame(kFrame)) {
    const float since = static_cast<float>(anim->SecondsSinceChange("pause"));
    const view::UiText* drawn = Drawn("Paused");
    if (!drawn) break;  // the panel is put away once it has closed
    ++closing;
    EXPECT_NEAR(drawn->colour.a, title->colour.a * look.Openness(false, since), 1e-4f)
        << since << " s after the resume";
  }
  EXPECT_GT(closing, 5) << "the screen is seen closing";
}

TEST_F(SceneDrawerLooks, TheComboLabelPopsOnTheHitCurve) {
  engine::SceneObject* label = AnimatedBy("hit");
  ASSERT_NE(label, nullptr);
  auto* anim = label->GetComponent<engine::Animator>();
  const auto* text = label->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  // What a running combo does to the label (the case is the drawing, not the combo's rules).
  label->SetActive(true);
  anim->SetBool("hit", true);
  // 15 frames reach 0.23 s, past the 0.2 s pop, so both the shrinking and the return to normal
  // size are compared.
  for (int frame = 0; frame < 15; ++frame, engine_->Frame(kFrame)) {
    const float since = static_cast<float>(anim->SecondsSinceChange("hit"));
    const view::UiText* drawn = Drawn(text->GetText());
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->size, text->fontSize * content::Looks().hit.Scale(since), 1e-3f) << since << " s after the hit";
  }
  anim->SetBool("hit", false);
  // No frame runs after the flag is cleared, so a drawer that went by the time since the change
  // and ignored the flag would be caught here.
  const view::UiText* drawn = Drawn(text->GetText());
  ASSERT_NE(drawn, nullptr);
  EXPECT_FLOAT_EQ(drawn->size, text->fontSize) << "no pop without the hit";
}

}  // namespace
