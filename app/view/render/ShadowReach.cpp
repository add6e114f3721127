/*
 * Build has MarkTiles fill a grid of square tiles, then merges equal tiles into rectangles.
 * MarkTiles first takes the floors' height range, then boxes each caster in world space, casts
 * that box along the key light and marks the tiles under its bounds on screen. Bounds err
 * outwards, so a marked tile may hold no shadow. A single caster that cannot be bounded ends the
 * marking, and the whole viewport counts as shaded.
 */
#include "app/view/render/ShadowReach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/view/render/ResourceTable.h"

namespace view {
namespace {

// The world box around an instance's mesh box.
void WorldBox(const GpuMesh& mesh, const InstanceSlot& slot, glm::vec3& lo, glm::vec3& hi) {
  const glm::mat4 model = glm::make_mat4(slot.model);
  lo = glm::vec3(std::numeric_limits<float>::max());
  hi = -lo;
  for (int c = 0; c < 8; ++c) {
    // A rotated box can have its extreme at any corner, so all eight are transformed.
    const glm::vec3 world = glm::vec3(model * glm::vec4(mesh.BoxCorner(c), 1.0f));
    lo = glm::min(lo, world);
    hi = glm::max(hi, world);
  }
}

// Where a world box's shadow lands between the planes y = low and y = high, as the lowest and
// highest pixel of `viewport` it may reach: the box's corners cast along `dir` onto both planes
// bound it. None when it cannot be bounded (a landing point behind the camera, a broken transform).
std::optional<std::array<glm::vec2, 2>> ShadowOnScreen(glm::vec3 lo, glm::vec3 hi, glm::vec3 dir, float low,
                                                       float high, const glm::mat4& viewProjection,
                                                       const PixelRect& viewport) {
  std::array<glm::vec2, 2> box{glm::vec2(std::numeric_limits<float>::max()),
                               glm::vec2(-std::numeric_limits<float>::max())};
  // Bits 0 to 2 pick the corner and bit 3 the plane: c = 13 casts (hi.x, lo.y, hi.z) onto `high`.
  for (int c = 0; c < 16; ++c) {
    const glm::vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
    const float plane = (c & 8) ? high : low;
    // From y = 2 to a plane at 0 with dir.y = -0.5 this goes 4 along dir. The caller has ruled out
    // a dir.y near zero.
    const glm::vec3 landed = corner + dir * ((plane - corner.y) / dir.y);
    const glm::vec4 clip = viewProjection * glm::vec4(landed, 1.0f);
    // Written negated so that a NaN w fails too.
    if (!(clip.w > 1e-4f)) return std::nullopt;
    // Pixels count from the viewport's own corner; Build adds viewport.x and viewport.y.
    const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(viewport.width, viewport.height);
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) return std::nullopt;
    box[0] = glm::min(box[0], pixel);
    box[1] = glm::max(box[1], pixel);
  }
  return box;
}

}  // namespace

void ShadowReach::Build(const CameraPass& pass, const PassPlan& plan, const ResourceTable& resources,
                        const PixelRect& viewport, float margin) {
  parts_.clear();
  if (viewport.width <= 0 || viewport.height <= 0) return;
  // On false the tiles may be only partly marked, so they must not be read.
  if (!MarkTiles(pass, plan, resources, viewport, margin)) {
    Whole(viewport);
    return;
  }
  // Rounded up as in MarkTiles, whose grid this indexes: 100 pixels make 4 rows, the last 4 pixels
  // high.
  const int rows = (viewport.height + kTile - 1) / kTile;
  const int columns = (viewport.width + kTile - 1) / kTile;

  // Rows whose tiles are shaded alike make one band, cut into runs of shaded and open tiles.
  for (int r = 0; r < rows;) {
    const auto row = tiles_.begin() + r * columns;
    int next = r + 1;
    while (next < rows && std::equal(row, row + columns, tiles_.begin() + next * columns)) ++next;
    const int y = viewport.y + r * kTile;
    const int height = std::min(next * kTile, viewport.height) - r * kTile;
    for (int c = 0; c < columns;) {
      int end = c + 1;
      while (end < columns && row[end] == row[c]) ++end;
      const int x0 = c * kTile, x1 = std::min(end * kTile, viewport.width);
      parts_.push_back({{viewport.x + x0, y, x1 - x0, height}, bool(row[c])});
      c = end;
    }
    r = next;
  }
}

bool ShadowReach::MarkTiles(const CameraPass& pass, const PassPlan& plan, const ResourceTable& resources,
                            const PixelRect& viewport, float margin) {
  const int rows = (viewport.height + kTile - 1) / kTile;
  const int columns = (viewport.width + kTile - 1) / kTile;
  // With no shadows or no floors the grid stays open, and Build makes one unshaded part of it.
  tiles_.assign(size_t(rows * columns), false);
  if (!plan.shadows || plan.floors.empty()) return true;
  // The height the floors span: a shadow lands between the two planes.
  float low = std::numeric_limits<float>::max(), high = -low;
  for (const Batch& b : plan.floors) {
    const GpuMesh& mesh = resources.MeshOf(b.mesh);
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      glm::vec3 lo, hi;
      WorldBox(mesh, plan.instances[i], lo, hi);
      low = std::min(low, lo.y);
      high = std::max(high, hi.y);
    }
  }
  const glm::vec3 dir = glm::normalize(pass.lighting.keyDirection);
  // A light this close to level throws shadows too far to bound usefully. The second test fails
  // when the floor batches hold no instances.
  if (!(std::abs(dir.y) > 0.05f) || !(low <= high)) return false;
  const glm::mat4 viewProjection = pass.projection * pass.view;
  const glm::vec2 size(viewport.width, viewport.height);
  for (const Batch& b : plan.casters) {
    const GpuMesh& mesh = resources.MeshOf(b.mesh);
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      glm::vec3 lo, hi;
      WorldBox(mesh, plan.instances[i], lo, hi);
      const auto box = ShadowOnScreen(lo - margin, hi + margin, dir, low, high, viewProjection, viewport);
      if (!box) return false;
      if (glm::any(glm::lessThan((*box)[1], glm::vec2(0.0f))) || glm::any(glm::greaterThan((*box)[0], size)))
        continue;  // its shadow falls off screen
      const glm::vec2 from = glm::clamp((*box)[0], glm::vec2(0.0f), size);
      const glm::vec2 to = glm::clamp((*box)[1], glm::vec2(0.0f), size);
      // One pixel is added on each side before dividing: from.y = 64.3 gives 63, so row 1 is
      // marked as well as row 2. The upper limits stop at the last pixel, keeping the indices
      // inside the grid.
      const int row0 = std::max(int(std::floor(from.y)) - 1, 0) / kTile;
      const int row1 = std::min(int(std::ceil(to.y)) + 1, viewport.height - 1) / kTile;
      const int first = std::max(int(std::floor(from.x)) - 1, 0) / kTile;
      const int last = std::min(int(std::ceil(to.x)) + 1, viewport.width - 1) / kTile;
      for (int r = row0; r <= row1; ++r)
        std::fill(tiles_.begin() + r * columns + first, tiles_.begin() + r * columns + last + 1, true);
    }
  }
  return true;
}

}  // namespace view
