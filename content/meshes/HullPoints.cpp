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
      const float y = 1.f - 2.f * (static_cast<float>(i) + 0.5f) / kDirections;
      const float r = std::sqrt(1.f - y * y), a = static_cast<float>(i) * 2.3999632f;
      d.emplace_back(r * std::cos(a), y, r * std::sin(a));
    }
    return d;
  }();
  std::vector<glm::vec3> out;
  if (cloud.empty()) return out;
  for (const glm::vec3& dir : directions) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < cloud.size(); ++i) {
      if (glm::dot(cloud[i], dir) > glm::dot(cloud[best], dir)) best = i;
    }
    if (std::find(out.begin(), out.end(), cloud[best]) == out.end()) out.push_back(cloud[best]);
  }
  return out;
}

}  // namespace content
