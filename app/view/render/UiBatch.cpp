/*
 * Turns UI items into one flat vertex array plus runs, each a stretch of vertices that shares a
 * texture and a clip. Build first gets the glyphs into the atlas, then walks the items in order:
 * AddImage and TextPass open a run with BeginRun and append six vertices per quad. Glyph
 * coordinates stay in atlas pixels until Finish scales them at the end. Later items come later in
 * the array, so they draw on top.
 */
#include "app/view/render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace view {

void UiBatch::Clear() {
  vertices_.clear();
  runs_.clear();
}

// Has to run before vertices are added, because they are counted on the last run. Only that run is
// compared, which preserves draw order: textures A, B, A make three runs. Glyph runs ignore the
// texture, since all text shares the atlas.
void UiBatch::BeginRun(TextureHandle texture, bool glyphs, const std::optional<Rect>& clip) {
  if (!runs_.empty()) {
    UiRun& last = runs_.back();
    if (last.glyphs == glyphs && (glyphs || last.texture == texture) && last.clip == clip) return;
  }
  runs_.push_back({texture, glyphs, clip, uint32_t(vertices_.size()), 0});
}

// p0 is the top left and p1 the bottom right. The quad becomes two triangles without an index
// buffer, six vertices in all, and UiPass relies on that six when it counts quads.
void UiBatch::Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 l0, glm::vec2 l1,
                   glm::vec4 colour, glm::vec4 params) {
  const UiVertex a{p0, uv0, colour, l0, params};
  const UiVertex b{{p1.x, p0.y}, {uv1.x, uv0.y}, colour, {l1.x, l0.y}, params};
  const UiVertex c{p1, uv1, colour, l1, params};
  const UiVertex d{{p0.x, p1.y}, {uv0.x, uv1.y}, colour, {l0.x, l1.y}, params};
  vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
  runs_.back().count += 6;
}

void UiBatch::AddImage(const UiImage& image, const UiTextureInfo& info) {
  const Rect& r = image.rect;
  // Invisible images leave before BeginRun, so they don't split a run that their neighbours could
  // share. An image with corners still needs a rect with a size to get past this.
  if (r.width <= 0.0f || r.height <= 0.0f || image.colour.a <= 0.0f) return;
  if (image.fill != FillMode::None && image.fillAmount <= 0.0f) return;
  if (image.clip && (image.clip->width <= 0.0f || image.clip->height <= 0.0f)) return;
  BeginRun(image.texture, false, image.clip);
  const glm::vec4 params(0.0f, float(int(image.fill)), std::clamp(image.fillAmount, 0.0f, 1.0f), 0.0f);
  auto uvOf = [&](glm::vec2 uv) { return info.flipY ? glm::vec2(uv.x, 1.0f - uv.y) : uv; };

  if (image.corners) {
    const auto& c = *image.corners;
    const UiVertex tl{c[0], uvOf({0, 0}), image.colour, {0, 0}, params};
    const UiVertex tr{c[1], uvOf({1, 0}), image.colour, {1, 0}, params};
    const UiVertex br{c[2], uvOf({1, 1}), image.colour, {1, 1}, params};
    const UiVertex bl{c[3], uvOf({0, 1}), image.colour, {0, 1}, params};
    vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
    runs_.back().count += 6;
    return;
  }

  if (image.sliceBorder <= 0.0f || !image.texture.Valid()) {
    Quad({r.x, r.y}, {r.x + r.width, r.y + r.height}, uvOf({0, 0}), uvOf({1, 1}), {0, 0}, {1, 1}, image.colour,
         params);
    return;
  }
  // Nine-slice: three columns and three rows; borders never exceed half the rect.
  const glm::vec2 tex(std::max(info.size.x, 1), std::max(info.size.y, 1));
  // A border of 36 at scale 1 on a 60 x 40 rect becomes min(36, 30, 20) = 20. The texture side
  // below ignores sliceScale, so the same corner art is drawn larger or smaller.
  const float border = std::min({image.sliceBorder * image.sliceScale, r.width * 0.5f, r.height * 0.5f});
  const glm::vec2 uvBorder = glm::min(glm::vec2(image.sliceBorder) / tex, glm::vec2(0.5f));
  const float xs[4] = {r.x, r.x + border, r.x + r.width - border, r.x + r.width};
  const float ys[4] = {r.y, r.y + border, r.y + r.height - border, r.y + r.height};
  const float us[4] = {0.0f, uvBorder.x, 1.0f - uvBorder.x, 1.0f};
  const float vs[4] = {0.0f, uvBorder.y, 1.0f - uvBorder.y, 1.0f};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // A border clamped to half the rect leaves no middle row or column; in the 60 x 40 case the
      // middle row has no height and is skipped.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      // Local coordinates span the whole rect, not the cell, so a fill sweeps across all nine
      // cells as one.
      const glm::vec2 l0((xs[i] - r.x) / r.width, (ys[j] - r.y) / r.height);
      const glm::vec2 l1((xs[i + 1] - r.x) / r.width, (ys[j + 1] - r.y) / r.height);
      Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, uvOf({us[i], vs[j]}), uvOf({us[i + 1], vs[j + 1]}), l0, l1,
           image.colour, params);
    }
  }
}

void UiBatch::TextPass(const UiText& text, const std::u32string& codes, GlyphAtlas& atlas, float ppu,
                       glm::vec2 offset, glm::vec4 colour) {
  // Build rounds the fitted size by the same formula. If the two differed, this pass would ask for
  // glyphs that Build had not prepared.
  const int pixelSize = std::max(1, int(std::lround(text.size * ppu)));
  const FontMetrics fm = atlas.Metrics(pixelSize);

  // Line widths first, for alignment.
  std::vector<float> widths(1, 0.0f);
  for (char32_t c : codes) {
    if (c == U'\n') {
      widths.push_back(0.0f);
      continue;
    }
    // A missing glyph adds no width here and is skipped without advancing the pen below, so
    // alignment agrees with what is drawn.
    if (const Glyph* g = atlas.Find(c, pixelSize, text.bold)) widths.back() += g->advance;
  }
  // The descender counts as a positive depth. With ascender 15, descender 5 and line height 24,
  // two lines take 15 + 5 + 24 = 44 pixels.
  const float blockHeight = fm.ascender + fm.descender + float(widths.size() - 1) * fm.lineHeight;
  const glm::vec2 origin = glm::vec2(text.rect.x, text.rect.y) * ppu + offset * ppu;
  const glm::vec2 extent = glm::vec2(text.rect.width, text.rect.height) * ppu;
  float top = origin.y;
  if (text.vAlign == VAlign::Middle) top = origin.y + (extent.y - blockHeight) * 0.5f;
  if (text.vAlign == VAlign::Bottom) top = origin.y + extent.y - blockHeight;

  BeginRun({}, true);
  const glm::vec4 params(1.0f, 0.0f, 1.0f, 0.0f);
  glm::vec2 lo(1e9f), hi(-1e9f);
  size_t line = 0;
  float baseline = std::round(top + fm.ascender);
  auto lineStart = [&](size_t i) {
    float x = origin.x;
    if (text.hAlign == HAlign::Centre) x = origin.x + (extent.x - widths[i]) * 0.5f;
    if (text.hAlign == HAlign::Right) x = origin.x + extent.x - widths[i];
    return std::round(x);
  };
  float pen = lineStart(0);
  for (char32_t c : codes) {
    if (c == U'\n') {
      ++line;
      baseline = std::round(top + fm.ascender + float(line) * fm.lineHeight);
      pen = lineStart(line);
      continue;
    }
    const Glyph* g = atlas.Find(c, pixelSize, text.bold);
    if (!g) continue;
    // Glyphs without pixels, such as a space, add no quad but still move the pen.
    if (g->width > 0 && g->height > 0) {
      const glm::vec2 p0(pen + float(g->left), baseline - float(g->top));
      const glm::vec2 p1 = p0 + glm::vec2(g->width, g->height);
      // Atlas pixels for now: the atlas may still grow this frame. Finish() normalises.
      const glm::vec2 uv0(g->x, g->y);
      const glm::vec2 uv1(g->x + g->width, g->y + g->height);
      Quad(p0 / ppu, p1 / ppu, uv0, uv1, {0, 0}, {1, 1}, colour, params);
      lo = glm::min(lo, p0 / ppu);
      hi = glm::max(hi, p1 / ppu);
    }
    pen += g->advance;
  }
  // The bounds start inverted and stay so when nothing was drawn, which gives an empty rect. Each
  // pass overwrites them, and as the main text comes last they exclude shadow and outline.
  lastTextBounds_ = hi.x >= lo.x ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : Rect{};
}

// Measures the widest line at the asked size, then scales in proportion. The 0.98 leaves slack, as
// advances at a rounded pixel size need not shrink exactly in step. Size 20 with a line of 200
// pixels in 100 of room gives 9.8; a line of 1000 stops at the floor of 5. A rect without width
// turns fitting off.
float UiBatch::FittedSize(const UiText& text, const std::u32string& codes, GlyphAtlas& atlas, float ppu) {
  const int pixelSize = std::max(1, int(std::lround(text.size * ppu)));
  float line = 0.0f, widest = 0.0f;
  for (char32_t c : codes) {
    if (c == U'\n') {
      line = 0.0f;
      continue;
    }
    if (const Glyph* g = atlas.Find(c, pixelSize, text.bold)) widest = std::max(widest, line += g->advance);
  }
  const float room = text.rect.width * ppu;
  if (room <= 0.0f || widest <= room) return text.size;
  // A quarter of the size at the least: past that the label is unreadable anyway.
  return std::max(text.size * room / widest * 0.98f, text.size * 0.25f);
}

// Decodes, fits and lays out a single text. Its glyph coordinates are still in atlas pixels
// afterwards, so Finish has to follow before drawing.
void UiBatch::AddText(const UiText& text, GlyphAtlas& atlas, float pixelsPerUnit) {
  lastTextBounds_ = {};
  if (!atlas.Loaded() || pixelsPerUnit <= 0.0f) return;
  const std::u32string codes = GlyphAtlas::DecodeUtf8(text.text);
  LayOutText(text, codes, FittedSize(text, codes, atlas, pixelsPerUnit), atlas, pixelsPerUnit);
}

void UiBatch::LayOutText(const UiText& given, const std::u32string& codes, float size, GlyphAtlas& atlas,
                         float pixelsPerUnit) {
  lastTextBounds_ = {};
  if (codes.empty() || given.colour.a <= 0.0f || pixelsPerUnit <= 0.0f || !atlas.Loaded()) return;
  // A label too wide for its rect shrinks to fit rather than spill over its neighbours.
  UiText text = given;
  text.size = size;
  // Shadow, outline and text go in back to front. With all three on, a visible glyph costs ten
  // quads. A text colour with zero alpha hides the shadow and outline too, because of the return
  // above.
  if (text.shadowColour.a > 0.0f) TextPass(text, codes, atlas, pixelsPerUnit, text.shadowOffset, text.shadowColour);
  if (text.outlineColour.a > 0.0f && text.outlineWidth > 0.0f) {
    // Eight offset copies under the text: cheap, and clean at the small widths UI text uses.
    for (int i = 0; i < 8; ++i) {
      const float a = float(i) * 0.785398163f;
      const glm::vec2 offset(std::cos(a) * text.outlineWidth, std::sin(a) * text.outlineWidth);
      TextPass(text, codes, atlas, pixelsPerUnit, offset, text.outlineColour);
    }
  }
  TextPass(text, codes, atlas, pixelsPerUnit, {0.0f, 0.0f}, text.colour);
}

void UiBatch::Build(const std::vector<UiItem>& items, GlyphAtlas& atlas, float pixelsPerUnit,
                    const TextureQuery& query) {
  Clear();
  // Rasterise every glyph first: if the atlas starts over midway, the glyphs placed before the
  // restart are gone, so go round once more with the fresh atlas before laying anything out.
  // Each text is decoded and fitted once, here, and laid out at that size below.
  struct Prepared {
    std::u32string codes;
    float size = 0.0f;
  };
  std::vector<Prepared> texts;
  for (int attempt = 0; attempt < 2 && atlas.Loaded(); ++attempt) {
    const uint64_t generation = atlas.Generation();
    // A second attempt measures everything again, so the list must start empty or the index used
    // below would pair texts with the wrong items.
    texts.clear();
    for (const UiItem& item : items) {
      if (const auto* t = std::get_if<UiText>(&item)) {
        Prepared p{GlyphAtlas::DecodeUtf8(t->text), 0.0f};
        p.size = FittedSize(*t, p.codes, atlas, pixelsPerUnit);  // rasterises the asked size
        const int px = std::max(1, int(std::lround(p.size * pixelsPerUnit)));
        for (char32_t c : p.codes) atlas.Find(c, px, t->bold);
        texts.push_back(std::move(p));
      }
    }
    if (atlas.Generation() == generation) break;
  }
  size_t next = 0;
  for (const UiItem& item : items) {
    if (const auto* image = std::get_if<UiImage>(&item)) {
      AddImage(*image, image->texture.Valid() ? query(image->texture) : UiTextureInfo{});
    } else if (next < texts.size()) {
      // Both loops meet the texts in the same order, so a running index pairs them. Without a
      // loaded atlas the list is empty: text items are skipped and images still draw.
      const Prepared& p = texts[next++];
      LayOutText(std::get<UiText>(item), p.codes, p.size, atlas, pixelsPerUnit);
    }
  }
  Finish(atlas);
}

// Image runs already hold 0..1 coordinates and are left alone. Call it once per batch, since a
// second call would divide again. At an atlas width of 512, x = 128 becomes 0.25.
void UiBatch::Finish(const GlyphAtlas& atlas) {
  const glm::vec2 size(atlas.Width(), atlas.Height());
  for (const UiRun& run : runs_) {
    if (!run.glyphs) continue;
    for (uint32_t i = run.first; i < run.first + run.count; ++i) vertices_[i].uv /= size;
  }
}

}  // namespace view
