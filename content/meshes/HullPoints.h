// Convex collider points for generated meshes: the extreme points of a cloud in evenly spread
// directions, close to its convex hull (a round part sits within a percent of its surface) with far
// fewer points. Deterministic; never builds the hull itself (the physics layer does).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace content {

class HullPoints {
 public:
  // Directions tried, so at most this many points (plus the six axis extremes).
  static constexpr int kDirections = 120;
  static std::vector<glm::vec3> Of(const std::vector<glm::vec3>& cloud);
};

}  // namespace content
