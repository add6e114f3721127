// The 36 letter objects' meshes, A-Z then 0-9, as extruded glyphs of a bold system font: cap height
// 2.0 and depth 0.5 at scale 1 (thin enough that the play camera, looking down at 49 degrees, still sees through a counter), centred on the origin,
// facing +z, upright along +y; faces in the letter's colour, walls darker. A missing font or a
// broken glyph is logged and gives a plain block, never a crash.
#pragma once

#include <filesystem>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/ShapeDesc.h"

namespace content {

class LetterMeshes {
 public:
  static constexpr int kCount = 36;
  static constexpr float kCapHeight = 2.f;
  static constexpr float kDepth = 0.5f;
  // Walls are the face colour times this.
  static constexpr float kSideShade = 0.62f;

  // 'A'..'Z' for 0..25, '0'..'9' for 26..35.
  static char CharAt(int index);
  // The index of a letter or digit (either case), or -1.
  static int IndexOf(char c);
  static glm::vec4 ColorAt(int index);
  static glm::vec4 SideColorAt(int index);

  // DejaVu Sans Bold under /usr/share/fonts, or an empty path when it is not installed.
  static std::filesystem::path FindFont();

  // Builds all 36 from `fontFile` (FreeType outlines, Béziers flattened, GLU-tessellated faces).
  static std::vector<engine::Mesh> Build(const std::filesystem::path& fontFile, engine::Log& log);

  // Built from FindFont() on the first call, then shared by every caller. Only the first call's
  // `log` hears about problems; without one they go to standard error.
  static const std::vector<engine::Mesh>& All(engine::Log* log = nullptr);
  // Convex hulls of All(), in the same order.
  static const std::vector<engine::ShapeDesc>& Colliders(engine::Log* log = nullptr);
  // The mesh of a letter or digit, or nullptr.
  static const engine::Mesh* Find(char c, engine::Log* log = nullptr);
};

}  // namespace content
