/*
 * Compares each UI batch with the last one to find the single rectangle of a stored picture that
 * must be drawn again. Update chooses between a whole redraw, a rematch after quads came or went,
 * and a quad-by-quad comparison. It then renders that rectangle in bands, copies each band into
 * the picture and rebuilds the tiles that Composite draws. The saved vertices and runs link one
 * frame to the next, so they are replaced only after the comparison has read them. Composite draws
 * nothing while the picture is invalid.
 */
#include "app/view/render/UiLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/view/render/Fnv.h"
#include "app/view/render/RenderPrograms.h"
#include "app/view/render/TextureSampling.h"

namespace view {
namespace {

// The four-iterator form of std::equal also returns false when the lengths differ, so a run added
// or dropped counts as a change.
bool SameRuns(const std::vector<UiRun>& a, const std::vector<UiRun>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const UiRun& x, const UiRun& y) {
    return x.glyphs == y.glyphs && x.texture == y.texture && x.clip == y.clip && x.first == y.first &&
           x.count == y.count;
  });
}

// The run each quad is drawn in.
std::vector<const UiRun*> RunOfEachQuad(const std::vector<UiRun>& runs, size_t quads) {
  // The pointers lead into `runs`, which must outlive the result. A run with first 12 and count 18
  // fills entries 2, 3 and 4.
  std::vector<const UiRun*> of(quads, nullptr);
  for (const UiRun& run : runs)
    for (size_t q = run.first / 6; q < (run.first + run.count) / 6 && q < quads; ++q) of[q] = &run;
  // Quads that no run covers point at this default run, so callers can dereference every entry. It
  // is static because the pointers outlive the call.
  static const UiRun none;
  for (const UiRun*& r : of)
    if (!r) r = &none;
  return of;
}

// An empty rect adds nothing, so a patch can start as {} and grow. The result is a bounding box:
// {0, 0, 10, 10} with {20, 5, 10, 10} gives {0, 0, 30, 15}, gap included.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

UiLayer::UiLayer() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this moment, so `vbo_` has to be bound first.
  // Cover later refills the same buffer without setting the attribute again.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

// OpenGL ignores the name 0 in these calls, so a layer that never allocated its textures is
// destroyed the same way. The context must still be current.
UiLayer::~UiLayer() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &band_);
  glDeleteTextures(1, &picture_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

bool UiLayer::Allocate(glm::ivec2 size) {
  if (size == size_ && fbo_) return true;
  // Giving a texture new storage leaves its contents undefined, so the old picture stops counting
  // before anything is touched.
  valid_ = false;
  const int bandRows = std::min(kBand, size.y);
  // Laid over pixel for pixel: no filtering to pay for.
  auto make = [](GLuint& texture, int width, int height) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetClampedSampling(GL_NEAREST, GL_NEAREST);
  };
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  make(picture_, size.x, size.y);
  make(band_, size.x, bandRows);
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Only the band is attached to the framebuffer; the picture receives its pixels by copying.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, band_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo_);
    // With the framebuffer name and size cleared, the early return above cannot match, so the next
    // call tries again. The textures keep their names and are given new storage then.
    fbo_ = 0;
    size_ = {0, 0};
    bandRows_ = 0;
    return false;
  }
  size_ = size;
  bandRows_ = bandRows;
  return true;
}

// The rect is rounded outwards, widened by two pixels a side and cut to the picture. At 2 pixels a
// unit, x from 10.3 to 20.2 becomes 18 to 43. A quad wholly outside ends with no width or height,
// which Union ignores.
PixelRect UiLayer::QuadRect(const UiVertex* quad, float ppu) const {
  glm::vec2 lo = quad[0].position, hi = lo;
  for (int k = 1; k < 6; ++k) {
    lo = glm::min(lo, quad[k].position);
    hi = glm::max(hi, quad[k].position);
  }
  // Canvas units from the top-left; picture pixels from the bottom-left, with a pixel to spare
  // for filtering at the edges.
  const int x0 = std::max(int(std::floor(lo.x * ppu)) - 2, 0);
  const int x1 = std::min(int(std::ceil(hi.x * ppu)) + 2, size_.x);
  // The y axis flips here, so the quad's largest y, its lower edge on the canvas, gives the bottom
  // row.
  const int y0 = std::max(int(std::floor((kCanvasHeight - hi.y) * ppu)) - 2, 0);
  const int y1 = std::min(int(std::ceil((kCanvasHeight - lo.y) * ppu)) + 2, size_.y);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

bool UiLayer::SameCanvas(uint64_t glyphGeneration, glm::ivec2 size, float ppu) const {
  return valid_ && size == size_ && ppu == pixelsPerUnit_ && glyphGeneration == glyphGeneration_;
}

// When this holds, quad q of the new batch can be compared directly with quad q of the saved one.
bool UiLayer::SameShape(const UiBatch& batch) const {
  return batch.Vertices().size() == vertices_.size() && SameRuns(batch.Runs(), runs_);
}

PixelRect UiLayer::Rematch(const UiBatch& batch, float ppu) {
  const std::vector<UiVertex>& now = batch.Vertices();
  const size_t quads = now.size() / 6, before = vertices_.size() / 6;
  const std::vector<const UiRun*> nowRuns = RunOfEachQuad(batch.Runs(), quads);
  const std::vector<const UiRun*> beforeRuns = RunOfEachQuad(runs_, before);
  // The hash covers only two of the six vertices and leaves out the clip. It narrows the search,
  // and `same` below decides, so two different quads with equal hashes are never paired.
  auto key = [](const UiVertex* quad, const UiRun& run) {
    Fnv hash;
    hash.Mix(quad[0]);
    hash.Mix(quad[2]);
    hash.Mix(run.glyphs);
    hash.Mix(run.texture.id);
    return hash.value;
  };
  auto same = [](const UiVertex* a, const UiRun& ra, const UiVertex* b, const UiRun& rb) {
    return ra.glyphs == rb.glyphs && ra.texture == rb.texture && ra.clip == rb.clip &&
           std::memcmp(a, b, 6 * sizeof(UiVertex)) == 0;
  };
  std::vector<std::pair<uint64_t, size_t>> keys(before);
  for (size_t q = 0; q < before; ++q) keys[q] = {key(&vertices_[6 * q], *beforeRuns[q]), q};
  // Sorting by hash and then by old index lets the lower_bound below find the first quad with a
  // given hash at or after `next`.
  std::sort(keys.begin(), keys.end());

  // Each quad takes the earliest look-alike after the last one taken, so the ones kept stay in
  // their order: where no quad came, went or changed, the picture then shows what it showed.
  std::vector<bool> left(quads, false), kept(before, false);
  std::vector<int> still(quads, 0);
  PixelRect patch{};
  size_t next = 0;  // the old quads before this one are spoken for
  for (size_t q = 0; q < quads; ++q) {
    const uint64_t k = key(&now[6 * q], *nowRuns[q]);
    // With old quads A B and new quads B A, B takes old index 1 and `next` becomes 2. A then finds
    // nothing from 2 on, so both its old and new places join the patch, which redraws the overlap
    // in the new order.
    auto it = std::lower_bound(keys.begin(), keys.end(), std::make_pair(k, next));
    if (it != keys.end() && it->first == k &&
        same(&now[6 * q], *nowRuns[q], &vertices_[6 * it->second], *beforeRuns[it->second])) {
      kept[it->second] = true;
      left[q] = left_[it->second];
      still[q] = still_[it->second];
      next = it->second + 1;
      continue;
    }
    patch = Union(patch, QuadRect(&now[6 * q], ppu));
  }
  for (size_t q = 0; q < before; ++q)
    if (!kept[q]) patch = Union(patch, QuadRect(&vertices_[6 * q], ppu));
  // The new order may put a kept quad over one left out. Then all of those return to the picture,
  // and one rect each is enough because matched quads have not moved.
  if (!MayLeaveOut(now, left, ppu)) {
    for (size_t q = 0; q < quads; ++q)
      if (left[q]) patch = Union(patch, QuadRect(&now[6 * q], ppu));
    left.assign(quads, false);
  }
  left_.swap(left);
  still_.swap(still);
  return patch;
}

// Quads left out are drawn after the whole picture, so only a later quad inside the picture could
// end up wrongly beneath one. Earlier quads belong below anyway, and the quads left out keep their
// order among themselves. Rects that merely touch do not count: 0 to 10 and 10 to 20 share no
// pixel.
bool UiLayer::MayLeaveOut(const std::vector<UiVertex>& now, const std::vector<bool>& left, float ppu) const {
  const size_t quads = now.size() / 6;
  for (size_t q = 0; q < quads; ++q) {
    if (!left[q]) continue;
    const PixelRect a = QuadRect(&now[6 * q], ppu);
    for (size_t p = q + 1; p < quads; ++p) {
      if (left[p]) continue;
      const PixelRect b = QuadRect(&now[6 * p], ppu);
      if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height) return false;
    }
  }
  return true;
}

void UiLayer::Cover() {
  const float ppu = pixelsPerUnit_;
  // Tiles that some quad reaches, laid over as one rect a run of neighbours in a row; the rest
  // of the canvas shows no UI at all.
  const int columns = (size_.x + kTile - 1) / kTile, rows = (size_.y + kTile - 1) / kTile;
  std::vector<bool> used(size_t(std::max(columns * rows, 0)), false);
  for (size_t i = 0; i + 6 <= vertices_.size(); i += 6) {
    const PixelRect r = QuadRect(&vertices_[i], ppu);
    if (r.width <= 0 || r.height <= 0) continue;
    for (int ty = r.y / kTile; ty < rows && ty * kTile < r.y + r.height; ++ty)
      for (int tx = r.x / kTile; tx < columns && tx * kTile < r.x + r.width; ++tx) used[size_t(ty * columns + tx)] = true;
  }
  cover_.clear();
  // Maps 0 to -1 and the full extent to 1. The clamp handles the last tile, which may pass the
  // edge: pixel 544 of 540 still gives 1.
  auto ndc = [](int pixel, int extent) { return std::min(float(pixel) / float(extent), 1.0f) * 2.0f - 1.0f; };
  for (int ty = 0; ty < rows; ++ty) {
    for (int tx = 0; tx < columns;) {
      if (!used[size_t(ty * columns + tx)]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < columns && used[size_t(ty * columns + end)]) ++end;
      // `end` is one past the last used tile, so tiles 2, 3 and 4 become one rect from pixel 64 to
      // 160.
      const float x0 = ndc(tx * kTile, size_.x), x1 = ndc(end * kTile, size_.x);
      const float y0 = ndc(ty * kTile, size_.y), y1 = ndc((ty + 1) * kTile, size_.y);
      cover_.insert(cover_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
      tx = end;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cover_.size() * sizeof(float)), cover_.data(), GL_DYNAMIC_DRAW);
}

bool UiLayer::Update(const UiBatch& batch, uint64_t glyphGeneration, glm::ivec2 size, float ppu, const Draw& draw,
                     FrameStats& stats) {
  const std::vector<UiVertex>& now = batch.Vertices();
  const size_t quads = now.size() / 6;
  PixelRect patch{};
  const bool redrawn = !SameCanvas(glyphGeneration, size, ppu);
  const bool reshaped = redrawn || !SameShape(batch);
  if (redrawn) {
    // On failure the layer stays invalid and the caller has to draw the batch itself.
    if (!Allocate(size)) return false;
    left_.assign(quads, false);
    still_.assign(quads, 0);
    patch = {0, 0, size_.x, size_.y};
  } else if (reshaped) {
    patch = Rematch(batch, ppu);
  } else {
    // Quads that moved since the last frame leave the picture (where it held them is drawn again
    // without them); those left out that have held still for a while go back into it.
    std::vector<bool> left = left_;
    PixelRect changed{}, moved{};
    for (size_t q = 0; q < quads; ++q) {
      // All vertex data is compared, so a new colour or texture coordinate counts as a move too.
      if (std::memcmp(&now[6 * q], &vertices_[6 * q], 6 * sizeof(UiVertex)) == 0) {
        // The count advances only for quads left out, since && stops before the increment for the
        // others. The thirtieth unmoved frame in a row puts the quad back.
        if (left_[q] && ++still_[q] >= kFramesToSettle) {
          left[q] = false;
          changed = Union(changed, QuadRect(&now[6 * q], ppu));
        }
        continue;
      }
      still_[q] = 0;
      moved = Union(moved, Union(QuadRect(&now[6 * q], ppu), QuadRect(&vertices_[6 * q], ppu)));
      // The picture does not hold this quad, so its move needs no patch. This is what makes steady
      // motion cheap.
      if (left_[q]) continue;
      left[q] = true;
      changed = Union(changed, QuadRect(&vertices_[6 * q], ppu));
    }
    if (MayLeaveOut(now, left, ppu)) {
      left_.swap(left);
      patch = changed;
    } else {
      // Something now lies over a quad left out: everything goes back into the picture, where
      // the moved quads were and are, and where the ones left out are now.
      for (size_t q = 0; q < quads; ++q)
        if (left_[q]) moved = Union(moved, QuadRect(&now[6 * q], ppu));
      left_.assign(quads, false);
      patch = moved;
    }
  }
  const bool patched = patch.width > 0 && patch.height > 0;
  if (patched) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // A patch at y 100 with height 300 and a band of 128 rows is drawn at y 100, 228 and 356, the
    // last pass being 44 rows high.
    for (int y = patch.y; y < patch.y + patch.height; y += bandRows_) {
      // The band's first row is the picture's row y.
      const PixelRect within{patch.x, 0, patch.width, std::min(bandRows_, patch.y + patch.height - y)};
      // Enabled again for each band because `draw` may switch the scissor test off. It also
      // confines the clear to the patch.
      glEnable(GL_SCISSOR_TEST);
      glScissor(within.x, within.y, within.width, within.height);
      glClear(GL_COLOR_BUFFER_BIT);
      // Shifting the viewport down by y puts the picture's row y on the band's row 0. The callback
      // must leave this framebuffer bound, since the copy below reads from it.
      draw({0, -y, size_.x, size_.y}, within, left_);
      glActiveTexture(GL_TEXTURE0 + kTextureUnit);
      // Bound only after `draw`, which binds textures of its own on this unit.
      glBindTexture(GL_TEXTURE_2D, picture_);
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, within.x, y, within.x, 0, within.width, within.height);
    }
    glDisable(GL_SCISSOR_TEST);
    ++stats.uiLayerRedraws;
    stats.uiLayerPixels += patch.width * patch.height;
  }
  // A UI that stays the same costs the comparison above and nothing more.
  if (reshaped || std::memcmp(now.data(), vertices_.data(), now.size() * sizeof(UiVertex)) != 0) {
    vertices_ = now;
    runs_ = batch.Runs();
  }
  glyphGeneration_ = glyphGeneration;
  pixelsPerUnit_ = ppu;
  // Cover reads the saved vertices and scale, so both must be up to date by now.
  if (patched) Cover();
  valid_ = true;
  return true;
}

void UiLayer::Composite(GLuint fbo, const PixelRect& viewport, const PassContext& context) {
  if (!valid_ || cover_.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  ShaderProgram& program = context.programs.uiLayer;
  program.Use();
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, picture_);
  glBindVertexArray(vao_);
  // Each vertex is two floats, so one rect of 12 floats draws 6 vertices.
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(cover_.size() / 2));
  ++context.stats.drawCalls;
}

}  // namespace view
