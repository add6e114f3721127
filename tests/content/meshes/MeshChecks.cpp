/*
 * Measures engine meshes for the tests by walking their index lists three at a time and returning
 * counts, a volume or a verdict instead of failing a test itself. Analyse first merges vertices by
 * position, then derives edge use and connectivity from the merged ids. The volume, normal and
 * line checks read the raw triangles instead, and Identical compares two meshes whole. Nothing is
 * kept between calls.
 */
#include "MeshChecks.h"

#include <array>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace meshcheck {
namespace {

// Ids run from 0 in order of first appearance; a repeated position fails to insert and gets its
// earlier id back. Matching is exact, so corners that differ by a rounding error stay apart and
// show up as open edges.
std::vector<int> Weld(const engine::Mesh& mesh, int* count) {
  std::map<std::array<float, 3>, int> ids;
  std::vector<int> welded(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 p = mesh.positions[i];
    // -0 and +0 compare equal, so poles built either way weld.
    welded[i] = ids.emplace(std::array<float, 3>{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
  }
  *count = static_cast<int>(ids.size());
  return welded;
}

// Union-find root lookup that halves the path as it climbs, so it changes parent even when only
// asked for a root.
int Find(std::vector<int>& parent, int v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

}  // namespace

Topology Analyse(const engine::Mesh& mesh) {
  Topology t;
  int vertexCount = 0;
  const std::vector<int> id = Weld(mesh, &vertexCount);
  struct Use {
    int total = 0;
    int forward = 0;  // from the lower id to the higher
  };
  std::map<std::pair<int, int>, Use> edges;
  std::vector<int> parent(static_cast<std::size_t>(vertexCount));
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> used(static_cast<std::size_t>(vertexCount), false);
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    const int v[3] = {id[mesh.indices[k]], id[mesh.indices[k + 1]], id[mesh.indices[k + 2]]};
    // Skipped before its edges are counted, since a collapsed triangle would use one edge twice by
    // itself.
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
      ++t.collapsedTriangles;
      continue;
    }
    for (int e = 0; e < 3; ++e) {
      const int a = v[e], b = v[(e + 1) % 3];
      Use& u = edges[{std::min(a, b), std::max(a, b)}];
      ++u.total;
      // Neighbours facing the same way run along their shared edge in opposite directions, so a
      // sound pair has forward == 1; 0 or 2 means one is flipped.
      if (a < b) ++u.forward;
      parent[static_cast<std::size_t>(Find(parent, a))] = Find(parent, b);
      used[static_cast<std::size_t>(a)] = true;
    }
  }
  for (const auto& [key, u] : edges) {
    if (u.total == 1) ++t.openEdges;
    else if (u.total > 2) ++t.crowdedEdges;
    else if (u.forward != 1) ++t.flippedEdges;
  }
  int usedVertices = 0;
  for (int v = 0; v < vertexCount; ++v) {
    // Positions touched by no counted triangle would each pass as a component and upset the Euler
    // number.
    if (!used[static_cast<std::size_t>(v)]) continue;
    ++usedVertices;
    if (Find(parent, v) == v) ++t.components;
  }
  const int faces = static_cast<int>(mesh.TriangleCount()) - t.collapsedTriangles;
  const int euler = usedVertices - static_cast<int>(edges.size()) + faces;
  // For closed surfaces V - E + F = 2 * components - 2 * holes. A torus has 0, giving (2 - 0) / 2
  // = 1.
  t.holes = (2 * t.components - euler) / 2;
  return t;
}

double SignedVolume(const engine::Mesh& mesh) {
  double volume = 0.0;
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    const glm::dvec3 a = mesh.positions[mesh.indices[k]], b = mesh.positions[mesh.indices[k + 1]],
                     c = mesh.positions[mesh.indices[k + 2]];
    // Signed tetrahedron between the triangle and the origin; on a closed mesh the parts outside
    // cancel, wherever the origin lies.
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return volume;
}

int NormalsAgainstWinding(const engine::Mesh& mesh) {
  int bad = 0;
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    const glm::vec3 a = mesh.positions[mesh.indices[k]], b = mesh.positions[mesh.indices[k + 1]],
                    c = mesh.positions[mesh.indices[k + 2]];
    const glm::vec3 face = glm::cross(b - a, c - a);
    for (int e = 0; e < 3; ++e) {
      // Only the sign matters, so face stays unnormalised. A triangle without area gives 0 and
      // counts as bad.
      if (glm::dot(face, mesh.normals[mesh.indices[k + e]]) <= 0.f) {
        ++bad;
        break;
      }
    }
  }
  return bad;
}

int HitsAlongZ(const engine::Mesh& mesh, glm::vec2 p) {
  int hits = 0;
  for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    const glm::vec2 a(mesh.positions[mesh.indices[k]]), b(mesh.positions[mesh.indices[k + 1]]),
        c(mesh.positions[mesh.indices[k + 2]]);
    auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
    const float area = side(a, b, c);
    if (std::abs(area) < 1e-9f) continue;  // a wall seen edge-on
    // Makes both windings count, so front and back faces are hit alike. A point on an edge shared
    // by two triangles counts for both.
    const float s = area > 0.f ? 1.f : -1.f;
    if (s * side(a, b, p) >= 0.f && s * side(b, c, p) >= 0.f && s * side(c, a, p) >= 0.f) ++hits;
  }
  return hits;
}

bool Identical(const engine::Mesh& a, const engine::Mesh& b) {
  auto same = [](const auto& x, const auto& y) {
    // Bytes are compared, so -0 and +0 differ here although Weld merges them.
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  return a.name == b.name && a.baseColor == b.baseColor && same(a.positions, b.positions) &&
         same(a.normals, b.normals) && same(a.colors, b.colors) && same(a.indices, b.indices);
}

}  // namespace meshcheck
