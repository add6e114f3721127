// An RGBA8 picture in memory, rows top first: generated sprites, read-back frames, PNG output.
// Never touches GL.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace view {

class Image {
 public:
  Image() = default;
  Image(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  const std::vector<uint8_t>& Pixels() const { return rgba_; }
  std::vector<uint8_t>& Pixels() { return rgba_; }

  // Out-of-range reads give transparent black; out-of-range writes are dropped.
  glm::u8vec4 At(int x, int y) const;
  void Set(int x, int y, glm::u8vec4 colour);
  // Source-over blend of a straight-alpha colour.
  void Blend(int x, int y, glm::vec4 colour);
  void FlipVertically();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace view
