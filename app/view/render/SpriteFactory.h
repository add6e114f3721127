// UI art generated in code: panels, shapes, particle dots, icons and the frost overlay, drawn from
// signed distances so every edge is anti-aliased at any size. Deterministic; CPU only; never
// loads a file. Tintable sprites are white; the coin and the frost carry their own colours.
#pragma once

#include <string_view>

#include "app/view/render/Image.h"

namespace view {

enum class SpriteKind {
  White,         // 4 x 4 opaque white: flat rects
  RoundedPanel,  // nine-slice with SliceBorder()
  Circle,
  Ring,
  Star,
  SoftDot,  // particle: soft round falloff
  Spark,    // particle: four-pointed glint
  Pause,
  Pencil,
  Eraser,
  Clock,
  Shuffle,
  Coin,
  Frost,  // full-screen overlay: icy edges, clear middle
  Lock,   // a padlock, for locked buttons
  Glint,  // a soft slanted band of light that sweeps across a button
  Rays,   // light rays from the centre, behind a reward
  Count,
};

class SpriteFactory {
 public:
  static Image Make(SpriteKind kind);
  // Texture pixels of the corners that keep their shape when the sprite is stretched; 0 for most.
  static float SliceBorder(SpriteKind kind);
  static std::string_view Name(SpriteKind kind);
};

}  // namespace view
