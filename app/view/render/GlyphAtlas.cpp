/*
 * Renders glyphs with FreeType on demand and packs them in rows into one single-channel image that
 * doubles in height as it fills. Find returns a remembered glyph or renders, places and copies a
 * new one. When the image can grow no more, StartOver forgets every glyph, so positions and
 * pointers from earlier Find calls no longer hold. The generation counts those restarts, and the
 * revision also counts each glyph copied in.
 */
#include "app/view/render/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace view {
namespace {

FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face Face(void* p) { return static_cast<FT_Face>(p); }

}  // namespace

GlyphAtlas::GlyphAtlas(engine::Log& log) : log_(log), pixels_(size_t(kWidth) * kInitialHeight, 0) {}

GlyphAtlas::~GlyphAtlas() {
  // The face goes first: closing the library also frees its faces, and the face would then be
  // freed twice.
  if (face_) FT_Done_Face(Face(face_));
  if (library_) FT_Done_FreeType(Lib(library_));
}

bool GlyphAtlas::Load(const std::filesystem::path& path, int faceIndex) {
  if (!library_) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      log_.Error("text: FreeType failed to start; text will not draw");
      return false;
    }
    library_ = lib;
  }
  FT_Face face = nullptr;
  // The new face is opened before the old one is closed, so a failed load leaves the earlier font
  // in use.
  if (FT_New_Face(Lib(library_), path.string().c_str(), faceIndex, &face) != 0) {
    log_.Error("text: cannot load font " + path.string() + " face " + std::to_string(faceIndex) +
               "; text will not draw");
    return false;
  }
  if (face_) FT_Done_Face(Face(face_));
  face_ = face;
  // No requested size is 0 after clamping, so the next SetSize is sure to reach the new face.
  currentSize_ = 0;
  StartOver();
  return true;
}

std::string GlyphAtlas::FamilyName() const {
  return face_ && Face(face_)->family_name ? Face(face_)->family_name : "";
}

bool GlyphAtlas::HasCodePoint(char32_t code) const {
  return face_ && FT_Get_Char_Index(Face(face_), FT_ULong(code)) != 0;
}

void GlyphAtlas::SetSize(int pixelSize) {
  if (pixelSize == currentSize_) return;
  FT_Set_Pixel_Sizes(Face(face_), 0, FT_UInt(pixelSize));
  currentSize_ = pixelSize;
}

FontMetrics GlyphAtlas::Metrics(int pixelSize) {
  FontMetrics m;
  if (!face_) return m;
  SetSize(std::clamp(pixelSize, 1, 512));
  // FreeType gives these in 1/64 pixel, with the descender negative below the baseline. A
  // descender of -320 becomes 5 pixels.
  const FT_Size_Metrics& sm = Face(face_)->size->metrics;
  m.ascender = float(sm.ascender) / 64.0f;
  m.descender = float(-sm.descender) / 64.0f;
  m.lineHeight = float(sm.height) / 64.0f;
  return m;
}

void GlyphAtlas::StartOver() {
  glyphs_.clear();
  height_ = kInitialHeight;
  pixels_.assign(size_t(kWidth) * height_, 0);
  cursorX_ = 1;
  cursorY_ = 1;
  rowHeight_ = 0;
  ++generation_;
  ++revision_;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  // One empty pixel around each glyph keeps its neighbours from bleeding in when the texture is
  // filtered.
  constexpr int kPad = 1;
  if (width + 2 * kPad > kWidth || height + 2 * kPad > kMaxHeight) return false;
  // A full row is closed and the next starts below its tallest glyph.
  if (cursorX_ + width + kPad > kWidth) {
    cursorX_ = kPad;
    cursorY_ += rowHeight_ + kPad;
    rowHeight_ = 0;
  }
  while (cursorY_ + height + kPad > height_) {
    if (height_ >= kMaxHeight) return false;
    height_ *= 2;
    pixels_.resize(size_t(kWidth) * height_, 0);  // rows are appended, so old glyphs stay put
  }
  x = cursorX_;
  y = cursorY_;
  cursorX_ += width + kPad;
  rowHeight_ = std::max(rowHeight_, height);
  return true;
}

const Glyph* GlyphAtlas::Find(char32_t code, int pixelSize, bool bold) {
  if (!face_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  const Key key{code, pixelSize, bold};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

  FT_Face face = Face(face_);
  SetSize(pixelSize);
  Glyph glyph;
  glyph.glyphIndex = FT_Get_Char_Index(face, FT_ULong(code));
  if (FT_Load_Glyph(face, glyph.glyphIndex, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
    return &glyphs_.emplace(key, glyph).first->second;  // nothing to draw, but remembered
  }
  FT_GlyphSlot slot = face->glyph;
  FT_Pos embolden = 0;
  if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The outline is thickened by 1/18 of the size, in 1/64 pixel: at 36 pixels, 36 * 64 / 18 =
    // 128, or 2 pixels. The advance grows by the same amount, so bold letters do not crowd.
    embolden = FT_Pos(pixelSize) * 64 / 18;
    FT_Outline_EmboldenXY(&slot->outline, embolden, embolden);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return &glyphs_.emplace(key, glyph).first->second;

  const FT_Bitmap& bm = slot->bitmap;
  glyph.width = int(bm.width);
  glyph.height = int(bm.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = float(slot->advance.x + embolden) / 64.0f;
  if (glyph.width > 0 && glyph.height > 0) {
    if (!Place(glyph.width, glyph.height, glyph.x, glyph.y)) {
      // These are the limits of Place's first test, so they tell a glyph that can never fit from
      // an atlas that is merely full. Only the second is worth starting over for.
      const bool fitsEmpty = glyph.width + 2 <= kWidth && glyph.height + 2 <= kMaxHeight;
      if (!fitsEmpty) {
        log_.Error("text: glyph at " + std::to_string(pixelSize) + " px is larger than the atlas; skipped");
        glyph.width = glyph.height = 0;
        return &glyphs_.emplace(key, glyph).first->second;
      }
      log_.Info("text: glyph atlas full, starting over");
      StartOver();
      Place(glyph.width, glyph.height, glyph.x, glyph.y);
    }
    for (int row = 0; row < glyph.height; ++row) {
      // Rows are stepped by the bitmap's pitch, which can differ from its width.
      const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
      std::memcpy(&pixels_[size_t(glyph.y + row) * kWidth + glyph.x], src, size_t(glyph.width));
    }
    ++revision_;
  }
  return &glyphs_.emplace(key, glyph).first->second;
}

// The lead byte tells how many bytes follow, and each adds six bits: C3 A9 gives (3 << 6) | 0x29 =
// U+00E9. A bad sequence yields one U+FFFD for its first byte, and decoding resumes at the next
// byte.
std::u32string GlyphAtlas::DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = uint8_t(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    bool ok = i + size_t(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cc = uint8_t(text[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs each length. A longer form than necessary is rejected: C0
    // 80 decodes to 0, below 0x80.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;  // resynchronise on the next byte
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

}  // namespace view
