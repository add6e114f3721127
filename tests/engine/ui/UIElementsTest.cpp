// Layout, fill, hit testing and buttons of the UI elements, on a live canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIRect.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

// Compares with a small tolerance, since the corners come out of float arithmetic on anchors,
// pivot and scale.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

TEST(UIRect, RectFollowsSizePivotAnchorsAndScale) {
  EngineHarness h({{"ui", [](Scene& s) {
                      SceneObject& canvas = Canvas::CreateRoot(s, "canvas").Object();
                      SceneObject& panel = s.CreateObject("panel", &canvas);
                      panel.AddComponent<UIRect>(glm::vec2(0.f)).SetAnchors({0.f, 0.f}, {1.f, 1.f});
                      // A 200 x 100 badge hanging from the top-right corner, 200 units in.
                      SceneObject& badge = s.CreateObject("badge", &panel);
                      // With y pointing up, the pivot {0, 1} is the badge's top-left corner. The
                      // anchor is the canvas corner (1080, 1920), and the offset of -200 puts the
                      // pivot at (880, 1920). From there the badge reaches 200 right and 100 down,
                      // to (1080, 1820).
                      UIRect& rect = badge.AddComponent<UIRect>(glm::vec2(200.f, 100.f));
                      rect.pivot = {0.f, 1.f};
                      rect.SetAnchors({1.f, 1.f}, {1.f, 1.f});
                      rect.SetAnchoredPosition({-200.f, 0.f});
                      // A bar across the middle, 20 units short of either side.
                      SceneObject& bar = s.CreateObject("bar", &canvas);
                      // Where the anchors lie apart, the size is added to the span between them:
                      // 1080 - 40 = 1040 wide, centred on 540, gives 20 to 1060. Vertically they
                      // coincide at 960, so the height is simply 30, from 945 to 975.
                      bar.AddComponent<UIRect>(glm::vec2(-40.f, 30.f)).SetAnchors({0.f, 0.5f}, {1.f, 0.5f});
                    }}});
  h.Boot();
  SceneObject& canvas = *h.Scene().Find("canvas");
  SceneObject& panel = *canvas.FindChild("panel");
  SceneObject& badge = *panel.FindChild("badge");

  ExpectRect(panel.GetComponent<UIRect>()->CanvasRect(), {0.f, 0.f}, {1080.f, 1920.f});
  ExpectRect(badge.GetComponent<UIRect>()->CanvasRect(), {880.f, 1820.f}, {1080.f, 1920.f});
  ExpectRect(canvas.FindChild("bar")->GetComponent<UIRect>()->CanvasRect(), {20.f, 945.f}, {1060.f, 975.f});

  // Scale grows the rect about the pivot, as a pressed button does.
  badge.SetLocalScale(2.f);
  ExpectRect(badge.GetComponent<UIRect>()->CanvasRect(), {880.f, 1720.f}, {1280.f, 1920.f});
  // This point lies beyond the canvas edge at 1080 and still counts as inside: the test uses the
  // scaled rect and does not clip it to the canvas. The second point is just left of the pivot
  // edge, which scaling leaves at 880.
  EXPECT_TRUE(badge.GetComponent<UIRect>()->ContainsCanvasPoint({1270.f, 1730.f}));
  EXPECT_FALSE(badge.GetComponent<UIRect>()->ContainsCanvasPoint({870.f, 1900.f}));
}

TEST(UIRect, SetAnchorsKeepsTheOffsetFromTheAnchorPoint) {
  EngineHarness h({{"ui", [](Scene& s) { Canvas::CreateRoot(s, "canvas"); }}});
  h.Boot();
  SceneObject& canvas = *h.Scene().Find("canvas");
  Image& star = Image::Create(canvas, "star", "star", {68.f, 68.f});
  SceneObject& object = star.Object();
  UIRect& rect = *object.GetComponent<UIRect>();

  // A fresh image stands on its anchor point, so anchoring it to a viewport point puts it there.
  EXPECT_EQ(object.Position(), glm::vec3(540.f, 960.f, 0.f));
  // On a canvas of 1080 x 1920 this is the point (270, 1440).
  const glm::vec2 pin{0.25f, 0.75f};
  rect.SetAnchors(pin, pin);
  EXPECT_EQ(object.Position(), glm::vec3(270.f, 1440.f, 0.f));

  // A tween flies it away; pinning the same anchors every frame leaves it where it landed.
  h.Engine().Tweens().MoveTo(object.Handle(), {900.f, 300.f, 0.f}, 0.3f, engine::Clock::Scaled);
  for (int frame = 0; frame < 30; ++frame) {
    // Setting the anchors must move the object only by the change in the anchor point. If it reset
    // the position, this call would undo the tween's progress on every frame.
    rect.SetAnchors(pin, pin);
    h.Frames(1);
  }
  EXPECT_NEAR(object.Position().x, 900.f, 1e-3f);
  EXPECT_NEAR(object.Position().y, 300.f, 1e-3f);

  // Moving the anchors moves it by the same fraction of the canvas.
  rect.SetAnchors(pin + glm::vec2(0.1f, -0.05f), pin + glm::vec2(0.1f, -0.05f));
  // A tenth of 1080 is 108 to the right, and a twentieth of 1920 is 96 down. The offset gained
  // from the tween is kept on top of that.
  EXPECT_NEAR(object.Position().x, 900.f + 108.f, 1e-3f);
  EXPECT_NEAR(object.Position().y, 300.f - 96.f, 1e-3f);
}

// NaN needs a case of its own: comparisons with it are false, so a plain clamp can let it through,
// and it must be stored as 0.
TEST(Image, FillAmountIsClampedOnEverySet) {
  struct Case {
    float set;
    float stored;
  };
  const Case cases[] = {
      {-0.1f, 0.f}, {0.f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f}, {1.5f, 1.f},
      {-std::numeric_limits<float>::infinity(), 0.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f},
  };
  Image image;
  for (const Case& c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_EQ(image.FillAmount(), c.stored) << "set " << c.set;
  }
  // A bar drained by a frame step at a time lands on exactly 0, which callers test for.
  image.SetFillAmount(1.f);
  // Takes 61 steps rather than 60, because 1/60 is not exact in a float and 60 subtractions may
  // leave a tiny rest. The extra step goes below zero and the clamp brings it to exactly 0.
  for (int i = 0; i < 61; ++i) image.SetFillAmount(image.FillAmount() - 1.f / 60.f);
  EXPECT_EQ(image.FillAmount(), 0.f);
}

Image& AddImage(SceneObject& parent, std::string name, glm::vec2 size) {
  return Image::Create(parent, std::move(name), "white", size);
}

// Turns a miss into the text "none", so hits and misses can be compared in the same way.
std::string NameAt(Scene& scene, glm::vec2 point) {
  const Graphic* hit = UIRaycaster::Topmost(scene, point);
  return hit ? hit->Object().Name() : "none";
}

TEST(UIRaycaster, TopmostIsDrawnLastAndSkipsHiddenOrNonTargets) {
  EngineHarness h({{"ui", [](Scene& s) {
                      SceneObject& main = Canvas::CreateRoot(s, "main").Object();
                      // A size of zero with anchors in opposite corners fills the whole canvas, so
                      // this image lies under every point tested.
                      AddImage(main, "back", {0.f, 0.f}).Object().GetComponent<UIRect>()->SetAnchors({0, 0}, {1, 1});
                      AddImage(*main.FindChild("back"), "backChild", {200.f, 200.f});
                      AddImage(main, "front", {300.f, 300.f});
                      SceneObject& label = s.CreateObject("label", &main);
                      // Wide enough to cover the centre and drawn above the rest of its canvas, so
                      // only the raycastTarget flag keeps it from being hit. It still appears in
                      // the draw order.
                      label.AddComponent<UIRect>(glm::vec2(1000.f));
                      label.AddComponent<Text>("not a target").raycastTarget = false;
                      // Made later but drawn first: a lower sort order.
                      Canvas& under = Canvas::CreateRoot(s, "underlay");
                      under.sortOrder = -1;
                      AddImage(under.Object(), "under", {1080.f, 1920.f});
                    }}});
  h.Boot();
  Scene& scene = h.Scene();
  std::vector<std::string> order;
  for (const Graphic* g : UIRaycaster::DrawOrder(scene)) order.push_back(g->Object().Name());
  // A parent comes before its children, and a child before its parent's next sibling, so backChild
  // sits between back and front.
  EXPECT_EQ(order, (std::vector<std::string>{"under", "back", "backChild", "front", "label"}));

  const glm::vec2 centre{540.f, 960.f}, corner{100.f, 100.f};
  SceneObject& main = *scene.Find("main");
  EXPECT_EQ(NameAt(scene, centre), "front");  // the label above it takes no hits
  EXPECT_EQ(NameAt(scene, corner), "back");

  Image& front = *main.FindChild("front")->GetComponent<Image>();
  // Hiding is tried in two ways, by switching off the image alone and then its whole object.
  // Either must let the hit fall through to backChild, the next one down at the centre.
  front.SetEnabled(false);
  EXPECT_EQ(NameAt(scene, centre), "backChild");
  front.SetEnabled(true);
  front.Object().SetActive(false);
  EXPECT_EQ(NameAt(scene, centre), "backChild");

  main.FindChild("back")->SetActive(false);  // takes its child with it
  EXPECT_EQ(NameAt(scene, centre), "under");
  // Switching off the canvas component is enough to take its images out of hit testing, though
  // their own objects stay active.
  scene.Find("underlay")->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(NameAt(scene, centre), "none");
}

TEST(Button, RunsListenersInOrderAndIsFoundByOperation) {
  // Shared ownership, because the scene function and the listeners stored in the buttons each keep
  // a copy of the pointer to the list.
  auto calls = std::make_shared<std::vector<std::string>>();
  EngineHarness h({{"ui", [calls](Scene& s) {
                      SceneObject& canvas = Canvas::CreateRoot(s, "canvas").Object();
                      auto make = [&](const char* name) -> Button& {
                        Image& image = AddImage(canvas, name, {100.f, 100.f});
                        return image.Object().AddComponent<Button>();
                      };
                      Button& pause = make("pause");
                      pause.AddListener("PlaySound", [calls] { calls->push_back("sound"); });
                      pause.AddListener("PauseGame", [calls] { calls->push_back("pause"); });
                      // Three buttons are bound to PauseGame, but one is on an inactive object and
                      // one is not interactable. The search must return only the one a player
                      // could press.
                      Button& hidden = make("hidden");
                      hidden.AddListener("PauseGame", [] {});
                      hidden.Object().SetActive(false);
                      Button& locked = make("locked");
                      locked.AddListener("PauseGame", [] {});
                      locked.interactable = false;
                      make("resume").AddListener("ResumeGame", [] {});
                    }}});
  h.Boot();
  const std::vector<Ref<Button>> found = Button::FindBound(h.Scene(), "PauseGame");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->Object().Name(), "pause");
  found[0]->Click();
  // One click runs both listeners in the order they were added, although the search went by the
  // name of the second.
  EXPECT_EQ(*calls, (std::vector<std::string>{"sound", "pause"}));
  EXPECT_TRUE(Button::FindBound(h.Scene(), "Nothing").empty());
}

}  // namespace
