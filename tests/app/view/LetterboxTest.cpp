/*
 * Checks how a fixed canvas is fitted into a drawable area and how points travel between canvas
 * and window. A parameterised test builds a Letterbox from a drawable size in pixels and a window
 * size in points, compares its viewport with the expected rectangle, then maps points out and
 * back. A separate test covers a window of zero size.
 */
#include <gtest/gtest.h>

#include "app/view/Letterbox.h"

using view::Letterbox;

namespace {

struct Shape {
  const char* name;
  glm::ivec2 drawable;
  glm::ivec2 window;
  view::PixelRect viewport;  // top-left based
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class LetterboxShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(LetterboxShapes, FitsTheCanvasAndMapsBothWays) {
  const Shape& s = GetParam();
  const Letterbox box(s.drawable, s.window);
  const view::PixelRect vp = box.Viewport();
  EXPECT_EQ(vp.x, s.viewport.x);
  EXPECT_EQ(vp.y, s.viewport.y);
  EXPECT_EQ(vp.width, s.viewport.width);
  EXPECT_EQ(vp.height, s.viewport.height);
  // GL counts y from the bottom edge, so the top-based y is flipped: "tall" gives 1200 - 120 - 960
  // = 120.
  EXPECT_EQ(box.GlViewport().y, s.drawable.y - vp.y - vp.height);

  // Canvas corners land on the viewport corners, in window points.
  const glm::vec2 scale = glm::vec2(s.drawable) / glm::vec2(s.window);
  const glm::vec2 topLeft = box.CanvasToWindow({0.0f, 0.0f});
  const glm::vec2 bottomRight = box.CanvasToWindow({view::kCanvasWidth, view::kCanvasHeight});
  // The viewport is in pixels but mapped points are in window points, hence the division:
  // "high_dpi_wide" gives 460 / 2 = 230.
  EXPECT_NEAR(topLeft.x, vp.x / scale.x, 1e-3);
  EXPECT_NEAR(topLeft.y, vp.y / scale.y, 1e-3);
  EXPECT_NEAR(bottomRight.x, (vp.x + vp.width) / scale.x, 1e-3);
  EXPECT_NEAR(bottomRight.y, (vp.y + vp.height) / scale.y, 1e-3);

  for (glm::vec2 c : {glm::vec2(0.0f), glm::vec2(540.0f, 960.0f), glm::vec2(1000.0f, 25.0f)}) {
    const glm::vec2 back = box.WindowToCanvas(box.CanvasToWindow(c));
    EXPECT_NEAR(back.x, c.x, 1e-2);
    EXPECT_NEAR(back.y, c.y, 1e-2);
  }
  EXPECT_TRUE(box.ContainsWindowPoint(box.CanvasToWindow({540.0f, 960.0f})));
  EXPECT_FALSE(box.ContainsWindowPoint(box.CanvasToWindow({-5.0f, 960.0f})));
  EXPECT_FALSE(box.ContainsWindowPoint(box.CanvasToWindow({540.0f, 1925.0f})));
}

// "wide" uses 540 of its 1000 columns and splits the other 460 into 230 a side.
INSTANTIATE_TEST_SUITE_P(
    Letterbox, LetterboxShapes,
    ::testing::Values(Shape{"exact", {540, 960}, {540, 960}, {0, 0, 540, 960}},
                      Shape{"wide", {1000, 960}, {1000, 960}, {230, 0, 540, 960}},
                      Shape{"tall", {540, 1200}, {540, 1200}, {0, 120, 540, 960}},
                      Shape{"high_dpi", {1080, 1920}, {540, 960}, {0, 0, 1080, 1920}},
                      Shape{"high_dpi_wide", {2000, 1920}, {1000, 960}, {460, 0, 1080, 1920}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Letterbox, EmptyWindowMapsToTheOrigin) {
  const Letterbox box({0, 0}, {0, 0});
  EXPECT_EQ(box.Viewport().width, 0);
  // A zero size leaves no scale to divide by, so the result must be exactly the origin.
  EXPECT_EQ(box.WindowToCanvas({10.0f, 10.0f}), glm::vec2(0.0f));
  EXPECT_FALSE(box.ContainsWindowPoint({0.0f, 0.0f}));
}

}  // namespace
