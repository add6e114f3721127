// Simple solids for the scene (floor, walls, bar slots, slot tiles) and the building blocks of
// the item shapes. All are centred on the origin, white, with outward normals and closed, except
// the one-sided Plane. Never caches and never touches GL.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/mesh/Mesh.h"

namespace content {

struct LatheOptions {
  int segments = 24;          // around the axis
  bool faceted = false;       // flat shading on every face, for gems and pyramids
  bool closedLoop = false;    // the profile is a loop off the axis (a torus), not axis to axis
  float smoothDegrees = 40.f;  // profile corners sharper than this stay hard edges
  float phaseDegrees = 0.f;   // turns the first segment away from +x
};

class Primitives {
 public:
  static engine::Mesh Box(glm::vec3 halfExtents);
  // A box whose edges and corners are rounded with `radius` (clamped to the smallest half extent);
  // `bandSteps` faces per quarter of each rounded edge.
  static engine::Mesh RoundedBox(glm::vec3 halfExtents, float radius, int bandSteps = 3);
  // A one-sided rectangle in the xz plane facing +y: `size.x` along x, `size.y` along z.
  // Open on purpose: floors and backdrops are only seen from one side.
  static engine::Mesh Plane(glm::vec2 size);
  static engine::Mesh Sphere(float radius, int segments = 24, int rings = 16);
  // Axis along y.
  static engine::Mesh Cylinder(float radius, float height, int segments = 24);
  static engine::Mesh Cone(float radius, float height, int segments = 24);
  // `height` is end to end along y, caps included.
  static engine::Mesh Capsule(float radius, float height, int segments = 24, int capRings = 6);
  // Lies in the xz plane.
  static engine::Mesh Torus(float majorRadius, float minorRadius, int segments = 32, int sides = 16);
  // A thin slab with rounded corners lying in the xz plane, top face towards +y: `size.x` along x,
  // `size.y` along z.
  static engine::Mesh Tile(glm::vec2 size, float thickness, float cornerRadius);

  // A surface of revolution around y. `profile` holds (radius, y) points from the top down the
  // outside to the bottom, starting and ending on the axis (radius 0); with `closedLoop` it is a
  // loop that runs clockwise in the (radius, y) plane.
  static engine::Mesh Lathe(const std::vector<glm::vec2>& profile, const LatheOptions& options);

  // A round tube swept along `path` with one radius per path point, smooth around and along,
  // closed by a flat cap at each end. The path must not fold back on itself within a radius.
  static engine::Mesh Tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides = 12);
};

}  // namespace content
