// Text glyphs from one FreeType face, rasterised on first use into a one-channel atlas that grows
// on demand (taller, up to a limit; past it the atlas starts over). CPU only: the renderer copies
// the pixels to a texture when Revision() changes. A font that cannot be loaded is logged once and
// text then draws nothing; it never throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Log;
}

namespace view {

struct Glyph {
  uint32_t glyphIndex = 0;  // 0: the face has no glyph for this code point (its "missing" box)
  int x = 0;                // atlas pixels
  int y = 0;
  int width = 0;
  int height = 0;
  int left = 0;  // bitmap offset from the pen, pixels right
  int top = 0;   // bitmap top above the baseline, pixels
  float advance = 0.0f;
};

struct FontMetrics {
  float ascender = 0.0f;   // pixels above the baseline
  float descender = 0.0f;  // pixels below the baseline (positive)
  float lineHeight = 0.0f;
};

class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kInitialHeight = 256;
  static constexpr int kMaxHeight = 4096;

  explicit GlyphAtlas(engine::Log& log);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  bool Load(const std::filesystem::path& path, int faceIndex);
  bool Loaded() const { return face_ != nullptr; }
  std::string FamilyName() const;
  bool HasCodePoint(char32_t code) const;

  // Null when no font is loaded. May grow or restart the atlas (see Generation()).
  const Glyph* Find(char32_t code, int pixelSize, bool bold);
  FontMetrics Metrics(int pixelSize);

  int Width() const { return kWidth; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Changes whenever pixels change.
  uint64_t Revision() const { return revision_; }
  // Changes when the atlas starts over: every glyph found before is gone.
  uint64_t Generation() const { return generation_; }
  size_t GlyphCount() const { return glyphs_.size(); }

  static std::u32string DecodeUtf8(std::string_view text);

 private:
  struct Key {
    char32_t code;
    int pixelSize;
    bool bold;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return (size_t(k.code) * 1000003u) ^ (size_t(k.pixelSize) << 1) ^ size_t(k.bold);
    }
  };

  bool Place(int width, int height, int& x, int& y);
  void StartOver();
  void SetSize(int pixelSize);

  engine::Log& log_;
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  int currentSize_ = 0;
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
  std::vector<uint8_t> pixels_;
  int height_ = kInitialHeight;
  int cursorX_ = 1;
  int cursorY_ = 1;
  int rowHeight_ = 0;
  uint64_t revision_ = 1;
  uint64_t generation_ = 1;
};

}  // namespace view
