/*
 * Builds and edits an indexed triangle mesh held in parallel arrays: a vertex is one index into
 * positions, normals and, when present, colors. An empty colors array means the whole mesh has
 * baseColor; the first differing colour fills the array in for the earlier vertices, and from then
 * on it grows with positions. Vertices go in before the triangles that index them. HullPoints
 * reduces the positions to a few outermost points using a fixed direction table, and Validate
 * checks the rules the other methods rely on.
 */
#include "engine/mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Assert.h"

namespace engine {
namespace {

// Axes, box corners and edge midpoints catch the extremes that matter most for a resting body;
// a Fibonacci spiral fills in the rest evenly.
std::vector<glm::vec3> MakeHullDirections() {
  std::vector<glm::vec3> dirs;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.f, -1.f}) {
      glm::vec3 d(0.f);
      d[axis] = sign;
      dirs.push_back(d);
    }
  }
  // The bits of i pick the signs of x, y and z, so i = 5 (binary 101) gives the corner (1, -1, 1).
  for (int i = 0; i < 8; ++i) {
    dirs.push_back(glm::normalize(glm::vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f)));
  }
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < 4; ++i) {
      glm::vec3 d(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, 0.f);
      // The axis component stays 0 and the other two take the signs, giving four edge midpoints
      // per axis and twelve in all.
      glm::vec3 e(0.f);
      e[axis] = 0.f;
      e[(axis + 1) % 3] = d.x;
      e[(axis + 2) % 3] = d.y;
      dirs.push_back(glm::normalize(e));
    }
  }
  const int spiral = 160;
  const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < spiral; ++i) {
    // The half step keeps y off the poles: it runs from 0.99375 down to -0.99375, so r stays above
    // zero and no direction repeats the y axis.
    double y = 1.0 - 2.0 * (i + 0.5) / spiral;
    double r = std::sqrt(1.0 - y * y);
    double a = golden * i;
    dirs.emplace_back(static_cast<float>(r * std::cos(a)), static_cast<float>(y),
                      static_cast<float>(r * std::sin(a)));
  }
  return dirs;
}

// Built on the first call and shared after that; C++ makes the initialisation of a local static
// thread-safe.
const std::vector<glm::vec3>& HullDirections() {
  static const std::vector<glm::vec3> dirs = MakeHullDirections();
  return dirs;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::uint32_t Mesh::AddVertex(glm::vec3 position, glm::vec3 normal) {
  positions.push_back(position);
  normals.push_back(normal);
  if (!colors.empty()) colors.push_back(baseColor);
  return static_cast<std::uint32_t>(positions.size() - 1);
}

std::uint32_t Mesh::AddVertex(glm::vec3 position, glm::vec3 normal, glm::vec4 color) {
  // Backfill has to come before the push: with three plain vertices, colors gets three baseColor
  // entries and the new colour lands at index 3.
  if (colors.empty()) colors.assign(positions.size(), baseColor);
  positions.push_back(position);
  normals.push_back(normal);
  colors.push_back(color);
  return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  TK_ASSERT(a < positions.size() && b < positions.size() && c < positions.size(),
            "Mesh::AddTriangle: index past the last vertex");
  indices.insert(indices.end(), {a, b, c});
}

// Corners go in order around the outline; both triangles share the a-c diagonal and keep the same
// winding.
void Mesh::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void Mesh::Append(const Mesh& other) {
  if (other.Empty()) return;
  if (positions.empty()) baseColor = other.baseColor;
  // Two uncoloured meshes with different base colours also need the array, since one baseColor
  // can't describe both.
  const bool needColors = HasColors() || other.HasColors() || other.baseColor != baseColor;
  if (needColors && colors.empty()) colors.assign(positions.size(), baseColor);
  // Taken before the insert, while it still counts only our own vertices: with 4 here, the other
  // mesh's index 2 becomes 6.
  const auto offset = static_cast<std::uint32_t>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  if (needColors) {
    if (other.HasColors()) {
      colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    } else {
      colors.insert(colors.end(), other.positions.size(), other.baseColor);
    }
  }
  indices.reserve(indices.size() + other.indices.size());
  for (std::uint32_t i : other.indices) indices.push_back(i + offset);
}

void Mesh::Paint(glm::vec4 color) {
  baseColor = color;
  if (!colors.empty()) std::fill(colors.begin(), colors.end(), color);
}

void Mesh::ShrinkToFit() {
  positions.shrink_to_fit();
  normals.shrink_to_fit();
  colors.shrink_to_fit();
  indices.shrink_to_fit();
}

void Mesh::Transform(const glm::mat4& matrix) {
  // The inverse transpose keeps normals perpendicular under uneven scaling, and normalising
  // restores their length. The matrix's 3x3 part must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  for (glm::vec3& p : positions) p = glm::vec3(matrix * glm::vec4(p, 1.f));
  for (glm::vec3& n : normals) n = glm::normalize(normalMatrix * n);
  // A negative determinant means mirroring, which reverses the winding; swapping two corners turns
  // each triangle back to face its normals.
  if (glm::determinant(glm::mat3(matrix)) < 0.f) {
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
  }
}

void Mesh::FitToExtent(float extent) {
  TK_ASSERT(extent > 0.f, "Mesh::FitToExtent: extent must be positive");
  if (positions.empty()) return;
  const MeshBounds b = Bounds();
  const glm::vec3 size = b.Size();
  const float largest = std::max({size.x, size.y, size.z});
  // With all vertices on one spot there is no size to scale, so the mesh stays where it is.
  if (largest <= 0.f) return;
  // A size of (2, 4, 1) fitted to extent 2 gives s = 0.5 and a size of (1, 2, 0.5), centred on the
  // origin.
  const float s = extent / largest;
  const glm::vec3 c = b.Center();
  // Scaling is uniform, so the normals stay as they are.
  for (glm::vec3& p : positions) p = (p - c) * s;
}

MeshBounds Mesh::Bounds() const {
  if (positions.empty()) return {};
  // Starts from a real vertex, so the origin is not drawn into the box of a mesh that lies away
  // from it.
  MeshBounds b{positions.front(), positions.front()};
  for (const glm::vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

std::vector<glm::vec3> Mesh::HullPoints(std::size_t maxPoints) const {
  std::vector<glm::vec3> out;
  if (positions.empty() || maxPoints == 0) return out;
  std::vector<bool> taken(positions.size(), false);
  // Each direction contributes its farthest vertex, the lowest index winning ties. Table order
  // matters: a small maxPoints is used up by the axes and corners before the spiral is reached.
  for (const glm::vec3& dir : HullDirections()) {
    std::size_t best = 0;
    float bestDot = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const float d = glm::dot(positions[i], dir);
      if (d > bestDot) {
        bestDot = d;
        best = i;
      }
    }
    if (taken[best]) continue;
    // Split normals put several vertices on one spot; one of them is enough.
    if (std::find(out.begin(), out.end(), positions[best]) != out.end()) continue;
    taken[best] = true;
    out.push_back(positions[best]);
    if (out.size() >= maxPoints) break;
  }
  return out;
}

// Returns the first problem found, or an empty string. The count checks come first because the
// loops below index normals and indices without further bounds checks.
std::string Mesh::Validate(float minArea) const {
  if (normals.size() != positions.size()) return "normals and positions differ in count";
  if (!colors.empty() && colors.size() != positions.size()) return "colours and positions differ in count";
  if (indices.size() % 3 != 0) return "index count is not a multiple of three";
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (!Finite(positions[i])) return "vertex " + std::to_string(i) + " is not finite";
    const float len = glm::length(normals[i]);
    // Written as a negated comparison so that a NaN length fails too; the area test below does the
    // same.
    if (!(std::abs(len - 1.f) < 1e-3f)) {
      return "normal " + std::to_string(i) + " has length " + std::to_string(len);
    }
  }
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
      return "triangle " + std::to_string(t / 3) + " indexes past the last vertex";
    }
    const float area = 0.5f * glm::length(glm::cross(positions[b] - positions[a], positions[c] - positions[a]));
    if (!(area >= minArea)) {
      return "triangle " + std::to_string(t / 3) + " is degenerate (area " + std::to_string(area) + ")";
    }
  }
  return {};
}

}  // namespace engine
