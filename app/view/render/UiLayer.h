// The UI kept as a picture: laid over each frame as the tiles that hold some of it, and
// drawn again only where it changed; what moves every frame (a bobbing button) is left out of it
// and drawn over it, when nothing later in the list lies on it.
// A UI that stays the same, as most of a level's does, then costs one lookup a pixel under it
// rather than every overlapping image and glyph blended again. The caller decides what may be
// kept (not a picture that a camera redraws each frame). Owns the picture, the band it is drawn
// in, their framebuffer and the tiles' buffer.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/view/Letterbox.h"
#include "app/view/render/PassContext.h"
#include "app/view/render/UiBatch.h"

namespace view {

class UiLayer {
 public:
  // Draws the batch into the bound framebuffer, the canvas at `viewport`, only within `within`
  // (bottom-left based), leaving out the quads marked in `left` (one flag a quad).
  using Draw = std::function<void(const PixelRect& viewport, const PixelRect& within, const std::vector<bool>& left)>;

  UiLayer();
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  // Brings the picture up to date with `batch` laid out at `pixelsPerUnit` into `size` pixels,
  // drawing what changed with `draw`. Glyphs added to the atlas leave the ones drawn in place:
  // only a new `glyphGeneration` (the atlas started over) draws the whole picture again.
  // False, holding nothing, when the driver cannot make it.
  bool Update(const UiBatch& batch, uint64_t glyphGeneration, glm::ivec2 size, float pixelsPerUnit, const Draw& draw,
              FrameStats& stats);
  void Forget() { valid_ = false; }
  // The quads kept out of the picture, to be drawn over it each frame in list order: those that
  // move frame after frame (a bobbing icon) with nothing later in the list over them, until they
  // hold still for half a second. Patching the picture for them every frame would cost more than
  // drawing them.
  const std::vector<bool>& Left() const { return left_; }
  // Lays the picture over `viewport` of `fbo` (blending as the UI does; the caller sets it).
  void Composite(GLuint fbo, const PixelRect& viewport, const PassContext& context);
  size_t Bytes() const { return size_t(size_.x) * size_t(size_.y + bandRows_) * 4; }

 private:
  static constexpr int kTile = 32;  // pixels
  // The picture is drawn a band of rows at a time and copied into a texture that was never drawn
  // into: the software driver samples a texture it has drawn into at a cost of about a quarter
  // of a millisecond a frame, however little of it is read, and a plain one at full speed.
  static constexpr int kBand = 128;  // rows
  bool Allocate(glm::ivec2 size);
  // The picture's size, scale and glyphs still hold: else it is drawn again whole.
  bool SameCanvas(uint64_t glyphGeneration, glm::ivec2 size, float pixelsPerUnit) const;
  // Same textures, runs and number of quads as the picture holds: only quads moved.
  bool SameShape(const UiBatch& batch) const;
  // For a batch of another shape (quads came, went or changed texture): pairs the quads that
  // look as they did, in order, carries their state over and returns where the picture must be
  // drawn again: where the others were and are.
  PixelRect Rematch(const UiBatch& batch, float pixelsPerUnit);
  // Whether each quad marked in `left` may be drawn over the picture: no later quad kept in it
  // covers where the marked one is now.
  bool MayLeaveOut(const std::vector<UiVertex>& now, const std::vector<bool>& left, float pixelsPerUnit) const;
  PixelRect QuadRect(const UiVertex* quad, float pixelsPerUnit) const;
  // What to lay over: the tiles that the quads the picture was last drawn with reach.
  void Cover();

  GLuint fbo_ = 0, band_ = 0, picture_ = 0, vao_ = 0, vbo_ = 0;
  glm::ivec2 size_{0, 0};
  int bandRows_ = 0;
  bool valid_ = false;
  // What the picture holds.
  std::vector<UiVertex> vertices_;
  std::vector<UiRun> runs_;
  uint64_t glyphGeneration_ = 0;
  float pixelsPerUnit_ = 0.0f;
  std::vector<bool> left_;
  std::vector<int> still_;  // frames since each quad last moved
  static constexpr int kFramesToSettle = 30;  // a quad left out this long unmoved goes back in
  std::vector<float> cover_;  // what to lay over: two triangles a run of tiles, in the picture's normalised coordinates
};

}  // namespace view
