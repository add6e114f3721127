// The 148 item kinds' meshes: twenty shapes crossed with eight clearly different colours, so any
// two kinds differ in shape, colour or both. At scale 1 each is centred on the origin with its
// largest side 1.6. Deterministic: an index always gives the same mesh. Never reads files.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/mesh/Mesh.h"

namespace content {

class ItemMeshes {
 public:
  static constexpr int kCount = 148;
  static constexpr int kShapeCount = 20;
  static constexpr int kColorCount = 8;
  static constexpr float kExtent = 1.6f;

  // Index 0..147 to its shape and colour. Consecutive indices change both, so a level that takes
  // a run of kinds gets a mix of colours.
  static int ShapeOf(int index);
  static int ColorOf(int index);
  static const char* ShapeName(int shape);
  static const char* ColorName(int color);
  static glm::vec4 PaletteColor(int color);

  static engine::Mesh Build(int index);
  // All 148, built on the first call and then shared.
  static const std::vector<engine::Mesh>& All();
};

}  // namespace content
