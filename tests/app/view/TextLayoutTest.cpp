// Text layout, the glyph atlas and image quads, on the CPU (no GL needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/view/render/GlyphAtlas.h"
#include "app/view/render/UiBatch.h"
#include "engine/core/Log.h"

using namespace view;

namespace {

// Gives each test a fresh atlas loaded with the CJK font. The log is kept off stderr but captured,
// so that a test can count the messages the atlas wrote.
class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    log_.SetStderr(false);
    log_.SetCapture(true);
    // A fatal failure in SetUp keeps the test body from running, so no test has to cope with an
    // atlas that has no font.
    ASSERT_TRUE(atlas_.Load(TRINKET_CJK_FONT, 0)) << "the CJK font package is not installed";
  }
  // Declared before atlas_, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  engine::Log log_;
  GlyphAtlas atlas_{log_};
};

struct AlignCase {
  const char* name;
  HAlign h;
  VAlign v;
  float pixelsPerUnit;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignment : public TextLayout, public ::testing::WithParamInterface<AlignCase> {};

// The same limits hold at every pixelsPerUnit in the table, so the bounds must come back in the
// rect's units and not in screen pixels.
TEST_P(TextAlignment, PlacesTheInkInsideTheRectOnTheNamedSide) {
  const AlignCase& c = GetParam();
  UiText text;
  text.text = "05:00";
  text.size = 80.0f;
  text.rect = {100.0f, 100.0f, 800.0f, 300.0f};
  text.hAlign = c.h;
  text.vAlign = c.v;
  UiBatch batch;
  batch.Clear();
  batch.AddText(text, atlas_, c.pixelsPerUnit);
  const Rect b = batch.LastTextBounds();
  // Under half of the 800-unit rect, the three alignments cannot be mistaken for each other: the
  // ink starts near 100 on the left, beyond 300 when centred and beyond 500 on the right.
  ASSERT_GT(b.width, 100.0f);
  ASSERT_LT(b.width, 400.0f);
  // For a text size of 80 this is 16 units.
  const float slack = 0.2f * text.size;  // side bearings and the em box around the digits
  const Rect& r = text.rect;
  EXPECT_GE(b.x, r.x - 1.0f);
  EXPECT_LE(b.x + b.width, r.x + r.width + 1.0f);
  EXPECT_GE(b.y, r.y - 1.0f);
  EXPECT_LE(b.y + b.height, r.y + r.height + 1.0f);
  switch (c.h) {
    case HAlign::Left: EXPECT_NEAR(b.x, r.x, slack); break;
    case HAlign::Centre: EXPECT_NEAR(b.x + b.width / 2, r.x + r.width / 2, slack); break;
    case HAlign::Right: EXPECT_NEAR(b.x + b.width, r.x + r.width, slack); break;
  }
  switch (c.v) {
    // Top and bottom get twice the slack, 32 units, as the em box leaves more room above and below
    // digits than beside them.
    case VAlign::Top: EXPECT_NEAR(b.y, r.y, 2 * slack); break;
    case VAlign::Middle: EXPECT_NEAR(b.y + b.height / 2, r.y + r.height / 2, slack); break;
    case VAlign::Bottom: EXPECT_NEAR(b.y + b.height, r.y + r.height, 2 * slack); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextAlignment,
    ::testing::Values(AlignCase{"left_top", HAlign::Left, VAlign::Top, 1.0f},
                      AlignCase{"centre_middle", HAlign::Centre, VAlign::Middle, 1.0f},
                      AlignCase{"right_bottom", HAlign::Right, VAlign::Bottom, 1.0f},
                      AlignCase{"centre_middle_half_scale", HAlign::Centre, VAlign::Middle, 0.5f},
                      AlignCase{"right_top_small_screen", HAlign::Right, VAlign::Top, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

// Both texts start at the top left, so the second "H" may only add height: the left edge and the
// width must not move, and the bounds must grow by more than 0.8 * 60 = 48 units.
TEST_F(TextLayout, NewLineStartsBelowAtTheSameAlignment) {
  UiText text;
  text.size = 60.0f;
  text.rect = {0.0f, 0.0f, 1080.0f, 1000.0f};
  text.hAlign = HAlign::Left;
  text.vAlign = VAlign::Top;
  UiBatch batch;
  batch.Clear();
  text.text = "H";
  batch.AddText(text, atlas_, 1.0f);
  const Rect one = batch.LastTextBounds();
  text.text = "H\nH";
  // The batch is not cleared in between; LastTextBounds covers the latest AddText alone.
  batch.AddText(text, atlas_, 1.0f);
  const Rect two = batch.LastTextBounds();
  EXPECT_NEAR(two.x, one.x, 0.5f);
  EXPECT_NEAR(two.width, one.width, 0.5f);
  EXPECT_GT(two.height, one.height + 0.8f * text.size);
}

TEST_F(TextLayout, ALabelTooWideForItsRectShrinksToFitAndAShortOneKeepsItsSize) {
  UiText text;
  text.size = 80.0f;
  text.rect = {100.0f, 0.0f, 220.0f, 100.0f};
  UiBatch batch;
  batch.Clear();
  text.text = "42";
  batch.AddText(text, atlas_, 1.0f);
  const Rect shortLabel = batch.LastTextBounds();
  text.rect.width = 2000.0f;
  // 100 + 220 / 2 and -790 + 2000 / 2 are both 210, so only the room around the label changes.
  text.rect.x = -790.0f;  // same centre
  batch.AddText(text, atlas_, 1.0f);
  EXPECT_NEAR(batch.LastTextBounds().height, shortLabel.height, 0.5f) << "a label that fits is not touched";

  text.rect = {100.0f, 0.0f, 220.0f, 100.0f};
  // Ten digits at size 80 are wider than 220 units. The whole label has to be scaled down, which
  // is why its height is compared with that of "42" as well.
  text.text = "2147483647";
  batch.AddText(text, atlas_, 1.0f);
  const Rect b = batch.LastTextBounds();
  EXPECT_GE(b.x, text.rect.x - 1.0f);
  EXPECT_LE(b.x + b.width, text.rect.x + text.rect.width + 1.0f);
  EXPECT_LT(b.height, shortLabel.height) << "shrunk, not clipped";
}

TEST_F(TextLayout, ChineseGlyphsComeFromTheCjkFace) {
  EXPECT_NE(atlas_.FamilyName().find("WenQuanYi"), std::string::npos) << atlas_.FamilyName();
  ASSERT_TRUE(atlas_.HasCodePoint(U'组'));
  ASSERT_TRUE(atlas_.HasCodePoint(U'合'));
  ASSERT_FALSE(atlas_.HasCodePoint(char32_t(0x10FFFD)));  // a code point no font covers

  // Copies one glyph's box out of the atlas row by row, stepping by the atlas width. A copy is
  // needed because later Find calls add glyphs to the same storage.
  auto pixels = [&](char32_t c) {
    const Glyph* g = atlas_.Find(c, 64, false);
    std::vector<uint8_t> out;
    for (int y = 0; y < g->height; ++y) {
      const auto* row = &atlas_.Pixels()[size_t(g->y + y) * atlas_.Width() + g->x];
      out.insert(out.end(), row, row + g->width);
    }
    return out;
  };
  const auto zu = pixels(U'组');
  const auto he = pixels(U'合');
  // A code point the font lacks still yields a glyph, the face's box for missing characters with
  // index 0, so it can serve as the counterexample.
  const auto missing = pixels(char32_t(0x10FFFD));
  EXPECT_NE(atlas_.Find(U'组', 64, false)->glyphIndex, 0u);
  EXPECT_NE(atlas_.Find(U'合', 64, false)->glyphIndex, 0u);
  EXPECT_EQ(atlas_.Find(char32_t(0x10FFFD), 64, false)->glyphIndex, 0u);
  // Real ink, and not the face's missing-glyph box drawn twice.
  EXPECT_GT(std::count_if(zu.begin(), zu.end(), [](uint8_t v) { return v > 128; }), 300);
  EXPECT_NE(zu, he);
  EXPECT_NE(zu, missing);
  EXPECT_NE(he, missing);
}

TEST_F(TextLayout, AtlasGrowsKeepingGlyphsThenStartsOverWhenFull) {
  // The glyph is copied, not pointed to, since the Find calls below change the atlas that holds
  // it.
  const Glyph first = *atlas_.Find(U'组', 120, true);
  std::vector<uint8_t> firstPixels;
  for (int y = 0; y < first.height; ++y) {
    const auto* row = &atlas_.Pixels()[size_t(first.y + y) * atlas_.Width() + first.x];
    firstPixels.insert(firstPixels.end(), row, row + first.width);
  }
  // Generation tells the two events apart: it stays the same when the atlas grows and changes when
  // it starts over.
  const uint64_t generation = atlas_.Generation();
  // The start of the common Chinese ideographs gives a long run of distinct glyphs to fill the
  // atlas with.
  char32_t code = 0x4E00;
  while (atlas_.Height() == GlyphAtlas::kInitialHeight) atlas_.Find(code++, 120, true);
  ASSERT_EQ(atlas_.Generation(), generation);
  const Glyph again = *atlas_.Find(U'组', 120, true);
  // Callers may have stored positions of glyphs drawn earlier, so growth must leave both the place
  // and the pixels as they were.
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.y, first.y);
  for (int y = 0; y < first.height; ++y) {
    const auto* row = &atlas_.Pixels()[size_t(first.y + y) * atlas_.Width() + first.x];
    // firstPixels is packed without gaps, so its row y starts at y * first.width, while the atlas
    // row starts at its own stride.
    ASSERT_TRUE(std::equal(row, row + first.width, firstPixels.begin() + ptrdiff_t(y) * first.width)) << "row " << y;
  }
  // Fill to the limit: the atlas starts over rather than failing, and says so once.
  while (atlas_.Generation() == generation && code < 0x9FFF) atlas_.Find(code++, 120, true);
  // The loop above also ends when it runs out of code points, so this check proves that the atlas
  // really started over.
  EXPECT_NE(atlas_.Generation(), generation);
  EXPECT_EQ(atlas_.Height(), GlyphAtlas::kInitialHeight);
  // A count this low shows that the old glyphs were dropped and not carried over.
  EXPECT_LT(atlas_.GlyphCount(), 3u);
  const auto lines = log_.TakeCaptured();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const engine::LogLine& l) { return l.text.find("atlas full") != std::string::npos; }),
            1);
}

// With no font the atlas still answers: Find gives null, and the batch skips the text and leaves
// no vertices.
TEST(GlyphAtlas, MissingFontIsLoggedOnceAndTextDrawsNothing) {
  engine::Log log;
  log.SetStderr(false);
  log.SetCapture(true);
  GlyphAtlas atlas(log);
  EXPECT_FALSE(atlas.Load("/nonexistent/font.ttf", 0));
  EXPECT_EQ(log.Captured().size(), 1u);
  EXPECT_EQ(atlas.Find(U'A', 32, false), nullptr);
  UiBatch batch;
  UiText text;
  text.text = "组合";
  text.rect = {0, 0, 500, 200};
  batch.Build({text}, atlas, 1.0f, [](TextureHandle) { return UiTextureInfo{}; });
  EXPECT_TRUE(batch.Vertices().empty());
}

TEST(GlyphAtlas, DecodesUtf8AndReplacesBrokenSequences) {
  struct Case {
    const char* bytes;
    std::u32string expected;
  };
  // Each byte that cannot belong to a valid sequence becomes its own U+FFFD, so the three
  // surrogate bytes give three. The literal "a\xFF" "b" is split because the b would otherwise be
  // read as another hex digit.
  const Case cases[] = {
      {"x3", U"x3"},
      {"组合 x3", U"组合 x3"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFF" "b", U"a\uFFFDb"},
      {"\xE7\xBB", U"\uFFFD\uFFFD"},          // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a UTF-16 surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphAtlas::DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(UiBatch, NineSliceKeepsCornersAndFlipsTargetTextures) {
  UiImage image;
  image.rect = {100.0f, 200.0f, 400.0f, 100.0f};
  image.texture = TextureHandle{7};
  image.sliceBorder = 36.0f;
  image.sliceScale = 1.0f;
  UiBatch batch;
  batch.Clear();
  batch.AddImage(image, UiTextureInfo{{96, 96}, false});
  // Nine quads of two triangles each, with no shared vertices: 54.
  ASSERT_EQ(batch.Vertices().size(), 9u * 6u);
  // The border is 36 units at scale 1, so the corner ends at 100 + 36 and 200 + 36. In the
  // 96-pixel texture that is 36 / 96 = 0.375, and along the 400-unit width 0.09.
  const UiVertex& corner = batch.Vertices()[2];  // far corner of the top-left quad
  EXPECT_FLOAT_EQ(corner.position.x, 136.0f);
  EXPECT_FLOAT_EQ(corner.position.y, 236.0f);
  EXPECT_FLOAT_EQ(corner.uv.x, 36.0f / 96.0f);
  EXPECT_FLOAT_EQ(corner.uv.y, 36.0f / 96.0f);
  EXPECT_FLOAT_EQ(corner.local.x, 36.0f / 400.0f);

  // Borders never exceed half the rect; a render target's rows are stored bottom first.
  image.rect = {0.0f, 0.0f, 40.0f, 40.0f};
  // Without a border the image is one plain quad, which makes the flipped texture row easy to
  // check.
  image.sliceBorder = 0.0f;
  batch.Clear();
  batch.AddImage(image, UiTextureInfo{{64, 64}, true});
  ASSERT_EQ(batch.Vertices().size(), 6u);
  EXPECT_FLOAT_EQ(batch.Vertices()[0].uv.y, 1.0f);  // the top-left vertex samples the top row
  // Two borders of 36 need 72 units but the rect has 40, so each must be cut to at most 20 or the
  // corners would stick out.
  image.sliceBorder = 36.0f;
  batch.Clear();
  batch.AddImage(image, UiTextureInfo{{96, 96}, false});
  for (const UiVertex& v : batch.Vertices()) {
    EXPECT_GE(v.position.x, 0.0f);
    EXPECT_LE(v.position.x, 40.0f);
  }
}

}  // namespace
