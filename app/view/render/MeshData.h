// A triangle mesh in memory, ready for Renderer::UploadMesh: positions, normals, optional
// per-vertex colours (empty means white) and counter-clockwise triangles. Plain data, no GL.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace view {

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colours;
  std::vector<uint32_t> indices;

  size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace view
