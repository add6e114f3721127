/*
 * Builds the vertices and triangles of simple solids in memory. Boxes go through CubeLike, which
 * joins six CubeFace grids; the round shapes sweep an angle, then link neighbouring vertices by
 * index arithmetic. Vertices are repeated along the seam of a sweep, so that no index has to wrap
 * round, and at sharp edges, where each side needs its own normal. Step counts too low to make a
 * solid are raised, not refused. Colours stay empty until Paint is called.
 */
#include "app/view/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

namespace view {
namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  return uint32_t(m.positions.size() - 1);
}

// The corners go round the quad in order, counter-clockwise from the visible side; both triangles
// keep that winding.
void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Grid lines along one axis of a face, as fractions of the half size: the flat middle is one
// quad and each rounded band gets `steps` quads, so curvature is where the vertices are.
std::vector<float> AxisStops(float half, float radius, int steps) {
  // Leaving here also avoids a division by zero for a flat box, whose radius CubeLike has clamped
  // to 0.
  if (radius <= 0.0f) return {-1.0f, 1.0f};
  std::vector<float> stops;
  for (int k = 0; k <= steps; ++k) stops.push_back((-half + radius * float(k) / float(steps)) / half);
  for (int k = 0; k <= steps; ++k) {
    const float v = (half - radius + radius * float(k) / float(steps)) / half;
    // Half 1, radius 0.25 and 3 steps give -1, -0.917, -0.833, -0.75, 0.75, 0.833, 0.917, 1. When
    // the radius equals the half size the two bands meet at 0, and this test drops the second 0,
    // which would make quads of no width.
    if (v > stops.back() + 1e-5f) stops.push_back(v);
  }
  return stops;
}

// One face of a cube as a grid, then each vertex pushed onto the rounded shape.
void CubeFace(MeshData& m, glm::vec3 normal, glm::vec3 u, glm::vec3 v, glm::vec3 half, float radius, int steps) {
  const uint32_t base = uint32_t(m.positions.size());
  const glm::vec3 inner = glm::max(half - glm::vec3(radius), glm::vec3(0.0f));
  const std::vector<float> us = AxisStops(glm::dot(glm::abs(u), half), radius, steps);
  const std::vector<float> vs = AxisStops(glm::dot(glm::abs(v), half), radius, steps);
  for (float t : vs) {
    for (float s : us) {
      const glm::vec3 p = (normal + u * s + v * t) * half;
      if (radius <= 0.0f) {
        AddVertex(m, p, normal);
        continue;
      }
      // The nearest point of the inner box; the vertex goes `radius` away from it. With half 1 and
      // radius 0.25, the corner (1, 1, 1) has its core at 0.75 on each axis and lands at 0.894,
      // while the point (1, 0, 0) stays where it is.
      const glm::vec3 core = glm::clamp(p, -inner, inner);
      glm::vec3 dir = p - core;
      const float len = glm::length(dir);
      dir = len > 1e-6f ? dir / len : normal;
      AddVertex(m, core + dir * radius, dir);
    }
  }
  const uint32_t nu = uint32_t(us.size());
  for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
    for (uint32_t i = 0; i + 1 < nu; ++i) {
      const uint32_t a = base + j * nu + i;
      AddQuad(m, a, a + 1, a + nu + 1, a + nu);
    }
  }
}

MeshData CubeLike(glm::vec3 size, float radius, int segments) {
  MeshData m;
  const glm::vec3 half = size * 0.5f;
  // A radius above half the shortest side would turn the inner box inside out. Size (4, 2, 2) with
  // radius 5 gets radius 1, a capsule along x.
  radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  const int n = std::max(1, segments);
  // u x v = normal keeps every face counter-clockwise from outside.
  CubeFace(m, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, half, radius, n);
  CubeFace(m, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, half, radius, n);
  CubeFace(m, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, half, radius, n);
  CubeFace(m, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, half, radius, n);
  CubeFace(m, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, half, radius, n);
  CubeFace(m, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, half, radius, n);
  return m;
}

}  // namespace

MeshData PrimitiveMeshes::Box(glm::vec3 size) { return CubeLike(size, 0.0f, 1); }

MeshData PrimitiveMeshes::RoundedBox(glm::vec3 size, float radius, int segments) {
  return CubeLike(size, radius, segments);
}

MeshData PrimitiveMeshes::Sphere(float radius, int rings, int segments) {
  MeshData m;
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * float(r) / float(rings);
    // One column more than there are segments: the last repeats the first after a full turn, so a
    // row is segments + 1 vertices long.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * kPi * float(s) / float(segments);
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta));
      AddVertex(m, n * radius, n);
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = uint32_t(r * (segments + 1) + s);
      const uint32_t b = a + uint32_t(segments + 1);
      // The first and last rows each sit on one point, so one triangle of each cell there would
      // have no area and is left out: 12 rings of 24 segments give 528 triangles, not 576.
      if (r != 0) m.indices.insert(m.indices.end(), {a, b, a + 1});
      if (r != rings - 1) m.indices.insert(m.indices.end(), {a + 1, b, b + 1});
    }
  }
  return m;
}

MeshData PrimitiveMeshes::Cylinder(float radius, float height, int segments) {
  MeshData m;
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * float(s) / float(segments);
    const glm::vec3 n(std::cos(a), 0.0f, -std::sin(a));
    AddVertex(m, n * radius + glm::vec3(0, -h, 0), n);
    AddVertex(m, n * radius + glm::vec3(0, h, 0), n);
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = uint32_t(s * 2);
    AddQuad(m, a, a + 2, a + 3, a + 1);
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? h : -h;
    const glm::vec3 n(0, cap == 0 ? 1.0f : -1.0f, 0);
    // The caps need rim vertices of their own, because the normals on the side point outwards and
    // would shade the flat ends as if they were round.
    const uint32_t centre = AddVertex(m, {0, y, 0}, n);
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * float(s) / float(segments);
      AddVertex(m, {std::cos(a) * radius, y, -std::sin(a) * radius}, n);
    }
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = centre + 1 + uint32_t(s);
      if (cap == 0) m.indices.insert(m.indices.end(), {centre, a, a + 1});
      else m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
  }
  return m;
}

MeshData PrimitiveMeshes::Cone(float radius, float height, int segments) {
  MeshData m;
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  const float slope = radius / height;
  for (int s = 0; s <= segments; ++s) {
    // The tip is repeated for each side triangle with the normal of that triangle's middle, half a
    // step on: with 4 segments the first tip vertex uses 45 degrees, between base vertices at 0
    // and 90.
    const float a = 2.0f * kPi * (float(s) + 0.5f) / float(segments);
    const float a0 = 2.0f * kPi * float(s) / float(segments);
    const glm::vec3 n = glm::normalize(glm::vec3(std::cos(a0), slope, -std::sin(a0)));
    AddVertex(m, {std::cos(a0) * radius, -h, -std::sin(a0) * radius}, n);
    AddVertex(m, {0, h, 0}, glm::normalize(glm::vec3(std::cos(a), slope, -std::sin(a))));
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = uint32_t(s * 2);
    m.indices.insert(m.indices.end(), {a, a + 2, a + 1});
  }
  const uint32_t centre = AddVertex(m, {0, -h, 0}, {0, -1, 0});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * float(s) / float(segments);
    AddVertex(m, {std::cos(a) * radius, -h, -std::sin(a) * radius}, {0, -1, 0});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = centre + 1 + uint32_t(s);
    m.indices.insert(m.indices.end(), {centre, a + 1, a});
  }
  return m;
}

MeshData PrimitiveMeshes::Torus(float radius, float tube, int rings, int sides) {
  MeshData m;
  rings = std::max(3, rings);
  sides = std::max(3, sides);
  for (int r = 0; r <= rings; ++r) {
    const float u = 2.0f * kPi * float(r) / float(rings);
    const glm::vec3 ringDir(std::cos(u), 0.0f, -std::sin(u));
    for (int s = 0; s <= sides; ++s) {
      const float v = 2.0f * kPi * float(s) / float(sides);
      const glm::vec3 n = ringDir * std::cos(v) + glm::vec3(0, std::sin(v), 0);
      AddVertex(m, ringDir * radius + n * tube, n);
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < sides; ++s) {
      const uint32_t a = uint32_t(r * (sides + 1) + s);
      const uint32_t b = a + uint32_t(sides + 1);
      AddQuad(m, a, b, b + 1, a + 1);
    }
  }
  return m;
}

MeshData PrimitiveMeshes::Floor(float size, int cells) {
  MeshData m;
  cells = std::max(1, cells);
  const float h = size * 0.5f;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      const float x = -h + size * float(i) / float(cells);
      const float z = h - size * float(j) / float(cells);
      AddVertex(m, {x, 0.0f, z}, {0, 1, 0});
    }
  }
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const uint32_t a = uint32_t(j * (cells + 1) + i);
      // Rows run from +z to -z, so this order is counter-clockwise seen from above. A single cell
      // gives the corners 0, 1, 3, 2.
      AddQuad(m, a, a + 1, a + uint32_t(cells + 2), a + uint32_t(cells + 1));
    }
  }
  return m;
}

// Replaces any colours already there. Call it once the geometry is finished, since UploadMesh
// refuses a colour count that differs from the vertex count.
void PrimitiveMeshes::Paint(MeshData& mesh, glm::vec4 colour) { mesh.colours.assign(mesh.positions.size(), colour); }

}  // namespace view
