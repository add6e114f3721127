// Turns UI items into textured quads on the CPU: nine-slice images, fills, and text laid out from
// the glyph atlas at the screen's real pixel size (so glyphs land on whole pixels). Keeps the
// list order, merging neighbours that share a texture into one run. Never calls GL.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/view/render/DrawList.h"
#include "app/view/render/GlyphAtlas.h"

namespace view {

struct UiVertex {
  glm::vec2 position;  // canvas units
  glm::vec2 uv;
  glm::vec4 colour;  // straight alpha
  glm::vec2 local;   // 0..1 across the item's rect, for fills
  glm::vec4 params;  // x: glyph atlas (1) or RGBA texture (0); y: fill mode; z: fill amount
};

struct UiRun {
  TextureHandle texture;  // ignored when `glyphs`
  bool glyphs = false;
  std::optional<Rect> clip;  // canvas units; none draws anywhere on the canvas
  uint32_t first = 0;
  uint32_t count = 0;
};

struct UiTextureInfo {
  glm::ivec2 size{1, 1};
  bool flipY = false;  // render targets store their bottom row first
};

class UiBatch {
 public:
  using TextureQuery = std::function<UiTextureInfo(TextureHandle)>;

  void Clear();
  // `pixelsPerUnit` is drawable pixels per canvas unit (text is rasterised at that scale).
  void Build(const std::vector<UiItem>& items, GlyphAtlas& atlas, float pixelsPerUnit, const TextureQuery& query);
  // Build() is Clear(), then these for each item, then Finish().
  void AddImage(const UiImage& image, const UiTextureInfo& info);
  void AddText(const UiText& text, GlyphAtlas& atlas, float pixelsPerUnit);
  // Turns glyph texture coordinates from atlas pixels into 0..1 once the atlas is final.
  void Finish(const GlyphAtlas& atlas);

  const std::vector<UiVertex>& Vertices() const { return vertices_; }
  const std::vector<UiRun>& Runs() const { return runs_; }
  // Drawn extent of the last AddText, canvas units (for tests and layout checks).
  Rect LastTextBounds() const { return lastTextBounds_; }

 private:
  void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 l0, glm::vec2 l1,
            glm::vec4 colour, glm::vec4 params);
  void BeginRun(TextureHandle texture, bool glyphs, const std::optional<Rect>& clip = std::nullopt);
  void LayOutText(const UiText& text, const std::u32string& codes, float size, GlyphAtlas& atlas, float ppu);
  // The size at which the text's widest line fits its rect (its own size when it already does).
  static float FittedSize(const UiText& text, const std::u32string& codes, GlyphAtlas& atlas, float ppu);
  void TextPass(const UiText& text, const std::u32string& codes, GlyphAtlas& atlas, float ppu, glm::vec2 offset,
                glm::vec4 colour);

  std::vector<UiVertex> vertices_;
  std::vector<UiRun> runs_;
  Rect lastTextBounds_;
};

}  // namespace view
