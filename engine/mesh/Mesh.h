// Triangle mesh data shared by the renderer (vertex buffers) and physics (convex-hull colliders).
// Plain data in flat arrays, with a few build and query helpers; never holds GL or physics objects
// and never reads files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct MeshBounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};

  glm::vec3 Size() const { return max - min; }
  glm::vec3 Center() const { return (min + max) * 0.5f; }
};

class Mesh {
 public:
  // Enough points for a convex collider to follow a rounded item; Bullet is happy with this many.
  static constexpr std::size_t kMaxHullPoints = 48;

  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;      // one per position, unit length
  std::vector<glm::vec4> colors;       // empty (use baseColor) or one RGBA per position
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
  glm::vec4 baseColor{1.f};

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const { return indices.size() / 3; }
  bool Empty() const { return indices.empty(); }
  bool HasColors() const { return !colors.empty(); }

  // Building. A coloured vertex turns on per-vertex colours for the whole mesh.
  std::uint32_t AddVertex(glm::vec3 position, glm::vec3 normal);
  std::uint32_t AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec4 color);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Corners in counter-clockwise order seen from outside.
  void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // Adds `other`'s triangles; an empty mesh takes its base colour. If the two differ in colour,
  // both keep theirs as per-vertex colours.
  void Append(const Mesh& other);
  // Gives every vertex the same colour and makes it the base colour.
  void Paint(glm::vec4 color);
  // Drops the spare room that building by appending leaves (a quarter of a built mesh on
  // average): for meshes kept for the whole run.
  void ShrinkToFit();

  // Moves positions, and normals by the inverse transpose; a mirroring matrix keeps the
  // triangles facing outwards.
  void Transform(const glm::mat4& matrix);
  // Centres the bounds on the origin and scales uniformly so the largest side is `extent`.
  void FitToExtent(float extent);

  MeshBounds Bounds() const;
  // A subset of the vertices that spans the same convex hull closely: the extreme vertex in each
  // of a fixed list of directions (axes and box diagonals first). Deterministic.
  std::vector<glm::vec3> HullPoints(std::size_t maxPoints = kMaxHullPoints) const;

  // Empty when the mesh is usable; otherwise the first problem found, for a log line.
  // Checks array sizes, index range, unit normals and triangles of at least `minArea`.
  std::string Validate(float minArea = 1e-9f) const;
  bool IsValid() const { return Validate().empty(); }
};

}  // namespace engine
