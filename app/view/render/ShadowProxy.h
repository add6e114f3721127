// A coarse stand-in for a mesh in the shadow pass, made by vertex clustering: vertices that share
// a cell of a grid over the mesh's bounds merge into their mean, triangles that collapse are
// dropped, and the result is stretched back over the original bounds.
// Soft shadows hide the difference; software GL pays per triangle, so this halves the pass or
// better. CPU only; never used for what the camera sees.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace view {

struct ShadowProxyMesh {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;
};

class ShadowProxy {
 public:
  // `cells` along the longest side of the bounds, cubic cells, but at least four across any
  // side that has a thickness. Returns the input unchanged when clustering would not save at least a third.
  static ShadowProxyMesh Build(std::span<const glm::vec3> positions, std::span<const uint32_t> indices,
                               int cells = 5);
};

}  // namespace view
