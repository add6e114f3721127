// Simple solids built in code (boxes, rounded boxes, spheres, cylinders, cones, tori, a floor)
// for the demo, the benchmark, tests and placeholder art. Centred on the origin, y up, outward
// counter-clockwise faces. Never touches GL.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/view/render/MeshData.h"

namespace view {

class PrimitiveMeshes {
 public:
  static MeshData Box(glm::vec3 size);
  // `radius` rounds every edge and corner, with `segments` quads across each rounded band.
  static MeshData RoundedBox(glm::vec3 size, float radius, int segments = 3);
  static MeshData Sphere(float radius, int rings = 12, int segments = 24);
  static MeshData Cylinder(float radius, float height, int segments = 24);
  static MeshData Cone(float radius, float height, int segments = 24);
  static MeshData Torus(float radius, float tube, int rings = 24, int sides = 12);
  // A flat square on y = 0 facing up, `size` across, split into `cells` x `cells` quads.
  static MeshData Floor(float size, int cells = 1);
  // Gives every vertex one colour (meshes come out white otherwise).
  static void Paint(MeshData& mesh, glm::vec4 colour);
};

}  // namespace view
