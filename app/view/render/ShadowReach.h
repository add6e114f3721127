// Where on screen a shadow can fall on a pass's floors: the screen's tiles that the casters'
// shadows may reach (each caster's box, widened by how far the shadow lookups filter, cast along
// the key light onto the height the floors span), as bands of rows cut into runs. The floor
// outside them is lit without a shadow lookup, which is most of the floor's cost in software GL.
// A shadow that reaches behind the camera, or a light along the floor, shades the whole viewport.
#pragma once

#include <vector>

#include "app/view/Letterbox.h"
#include "app/view/render/DrawList.h"
#include "app/view/render/PassPlan.h"

namespace view {

class ResourceTable;

class ShadowReach {
 public:
  struct Part {
    PixelRect rect;  // bottom-left based, within the viewport
    bool shaded = false;
  };

  // `margin`: world distance the lookups reach past a caster's shadow.
  void Build(const CameraPass& pass, const PassPlan& plan, const ResourceTable& resources, const PixelRect& viewport,
             float margin);
  // All of the viewport shaded.
  void Whole(const PixelRect& viewport) { parts_.assign(1, {viewport, true}); }
  // The viewport cut into parts, each shaded or not; together they cover it once.
  const std::vector<Part>& Parts() const { return parts_; }

 private:
  // Marks the tiles a shadow may reach; false when that cannot be bounded.
  bool MarkTiles(const CameraPass& pass, const PassPlan& plan, const ResourceTable& resources, const PixelRect& viewport,
                 float margin);
  static constexpr int kTile = 32;  // pixels
  std::vector<bool> tiles_;         // row by row from the bottom: whether a shadow may fall there
  std::vector<Part> parts_;
};

}  // namespace view
