#include "content/meshes/HullPoints.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace content {

std::vector<glm::vec3> HullPoints::Of(const std::vector<glm::vec3>& cloud) {
  static const std::vector<glm::vec3> directions = [] {
    std::vector<glm::vec3> d;
    for (int axis = 0; axis < 3; ++axis) {
      for (float sign : {-1.f, 1.f}) {
        glm::vec3 e(0.f);
        e[axis] = sign;
        d.push_back(e);
      }
    }
    for (int i = 0; i < kDirections; ++i) {
      // The half step keeps y between about 0.992 and -0.992, off the poles that the axis
      // directions already cover; each step turns about 137.5 degrees, so neighbours do not line
      // up.
      const float y = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / kDirections;
      const float r = std::sqrt(1.f - y * y), a = static_cast<float>(i) * 2.3999632f;
      d.emplace_back(r * std::cos(a), y, r * std::sin(a));
    }
    return d;
  }();
  std::vector<glm::vec3> out;
  if (cloud.empty()) return out;
  // Parts share seams and split normals repeat positions: each point once, in a fixed order.
  std::vector<glm::vec3> points(cloud);
  auto less = [](const glm::vec3& a, const glm::vec3& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
  };
  std::sort(points.begin(), points.end(), less);
  points.erase(std::unique(points.begin(), points.end()), points.end());
  std::vector<float> xs, ys, zs;
  for (const glm::vec3& p : points) {
    xs.push_back(p.x);
    ys.push_back(p.y);
    zs.push_back(p.z);
  }
  for (const glm::vec3& dir : directions) {
    std::size_t best = 0;
    float bestDot = xs[0] * dir.x + ys[0] * dir.y + zs[0] * dir.z;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const float d = xs[i] * dir.x + ys[i] * dir.y + zs[i] * dir.z;
      // Strictly greater, so on a tie the first point in sorted order wins, whatever order the
      // cloud came in.
      if (d > bestDot) {
        bestDot = d;
        best = i;
      }
    }
    // One corner can win many directions; it is returned once.
    if (std::find(out.begin(), out.end(), points[best]) == out.end()) out.push_back(points[best]);
  }
  return out;
}

}  // namespace content
