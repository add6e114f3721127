/*
 * Keeps pixels as four bytes each in one row-major array, so pixel (x, y) starts at byte (y *
 * width + x) * 4. The per-pixel methods test the range before they compute that offset, and
 * negative constructor sizes become 0.
 */
#include "app/view/render/Image.h"

#include <algorithm>
#include <cstring>

namespace view {

Image::Image(int width, int height, glm::u8vec4 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), rgba_(size_t(width_) * height_ * 4) {
  for (size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = fill.r;
    rgba_[i + 1] = fill.g;
    rgba_[i + 2] = fill.b;
    rgba_[i + 3] = fill.a;
  }
}

glm::u8vec4 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const uint8_t* p = &rgba_[(size_t(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, glm::u8vec4 colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &rgba_[(size_t(y) * width_ + x) * 4];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = colour.a;
}

// Stored colour is straight alpha, so the weighted sum is divided by the resulting alpha. White at
// alpha 0.5 over opaque black gives 128 with alpha 255; over a fully transparent pixel it stays
// 255 with alpha 128.
void Image::Blend(int x, int y, glm::vec4 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a <= 0.0f) return;
  uint8_t* p = &rgba_[(size_t(y) * width_ + x) * 4];
  const float a = std::min(c.a, 1.0f);
  const float dstA = p[3] / 255.0f;
  const float outA = a + dstA * (1.0f - a);
  for (int i = 0; i < 3; ++i) {
    const float src = std::clamp(c[i], 0.0f, 1.0f);
    const float dst = p[i] / 255.0f;
    const float out = outA > 0.0f ? (src * a + dst * dstA * (1.0f - a)) / outA : 0.0f;
    p[i] = uint8_t(std::clamp(out * 255.0f + 0.5f, 0.0f, 255.0f));
  }
  p[3] = uint8_t(std::clamp(outA * 255.0f + 0.5f, 0.0f, 255.0f));
}

void Image::FlipVertically() {
  const size_t row = size_t(width_) * 4;
  std::vector<uint8_t> tmp(row);
  // With an odd height the middle row stays put.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = &rgba_[y * row];
    uint8_t* b = &rgba_[(height_ - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace view
