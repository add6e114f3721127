/*
 * Builds basic solids and a flat plane as indexed meshes, with triangles wound counter-clockwise
 * seen from outside. Sphere, Cylinder, Cone, Capsule and Torus only work out a profile and leave
 * the surface to Lathe, which turns it about the y axis. RoundedBox projects six face grids onto a
 * rounded surface, Tile extrudes an outline and lays it flat, and Tube carries a ring along a
 * path. Nothing is shared between calls, and unusable sizes or counts stop at TK_ASSERT.
 */
#include "content/meshes/Primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "content/meshes/Extruder.h"
#include "engine/core/Assert.h"

namespace content {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Radians(float degrees) { return degrees * kPi / 180.f; }

// Coordinates along one axis of a rounded box face grid: the rounded band at each end, spaced so
// the projected arc steps in equal angles, and one flat span between. The ends are exactly ±half,
// so neighbouring faces meet on identical vertices.
std::vector<float> BoxAxisCoords(float half, float radius, int steps) {
  // A sharp box needs only the two ends, which makes each face a single quad.
  if (radius <= 0.f) return {-half, half};
  const float inner = half - radius;
  std::vector<float> pos;
  for (int k = 0; k <= steps; ++k) {
    // With half 1, radius 0.5 and 2 steps this gives 0.5, 0.707 and 1; mirrored below, the axis
    // gets six coordinates from -1 to 1. The last one is half itself because the tangent of 45
    // degrees may round.
    pos.push_back(k == steps ? half : inner + radius * std::tan(static_cast<float>(k) / steps * kPi / 4.f));
  }
  std::vector<float> coords;
  for (auto it = pos.rbegin(); it != pos.rend(); ++it) coords.push_back(-*it);
  for (float p : pos) {
    // When the radius equals half there is no flat span and both bands start at 0; the test drops
    // the second 0, which would otherwise make a row of quads without area.
    if (p > coords.back()) coords.push_back(p);
  }
  return coords;
}

}  // namespace

// Radius 0 leaves 4 vertices on each face, 24 in all, so the normals stay hard at the edges.
engine::Mesh Primitives::Box(glm::vec3 halfExtents) { return RoundedBox(halfExtents, 0.f, 1); }

engine::Mesh Primitives::RoundedBox(glm::vec3 half, float radius, int bandSteps) {
  TK_ASSERT(half.x > 0.f && half.y > 0.f && half.z > 0.f, "RoundedBox: half extents must be positive");
  TK_ASSERT(bandSteps >= 1, "RoundedBox: at least one step per rounded band");
  // The radius cannot pass the smallest half extent, or the inner box would turn inside out. A
  // cube whose radius reaches its half extent becomes a sphere.
  radius = std::clamp(radius, 0.f, std::min({half.x, half.y, half.z}));
  const glm::vec3 inner = half - glm::vec3(radius);
  const std::vector<float> coords[3] = {BoxAxisCoords(half.x, radius, bandSteps),
                                        BoxAxisCoords(half.y, radius, bandSteps),
                                        BoxAxisCoords(half.z, radius, bandSteps)};
  // Per face: the outward axis, and two in-face axes with cross(u, v) pointing outward.
  struct Face {
    int n;
    float sign;
    int u, v;
  };
  const Face faces[6] = {{0, 1.f, 1, 2}, {0, -1.f, 2, 1}, {1, 1.f, 2, 0},
                         {1, -1.f, 0, 2}, {2, 1.f, 0, 1}, {2, -1.f, 1, 0}};
  engine::Mesh mesh;
  // Each face owns its vertices. Along a shared rounded edge both faces compute the same position
  // and normal, so no seam shows in the shading.
  for (const Face& f : faces) {
    const std::vector<float>& cu = coords[f.u];
    const std::vector<float>& cv = coords[f.v];
    const auto base = static_cast<std::uint32_t>(mesh.VertexCount());
    for (float v : cv) {
      for (float u : cu) {
        glm::vec3 p(0.f);
        p[f.n] = f.sign * half[f.n];
        p[f.u] = u;
        p[f.v] = v;
        glm::vec3 normal(0.f);
        if (radius > 0.f) {
          // The core is the nearest point of the inner box, and the vertex moves to exactly one
          // radius from it. On the flat middle the offset runs straight along the face axis, so
          // the point stays put. That axis always contributes a full radius, so normalize never
          // sees a zero vector.
          const glm::vec3 core = glm::clamp(p, -inner, inner);
          normal = glm::normalize(p - core);
          p = core + radius * normal;
        } else {
          normal[f.n] = f.sign;
        }
        mesh.AddVertex(p, normal);
      }
    }
    const auto nu = static_cast<std::uint32_t>(cu.size());
    for (std::uint32_t j = 0; j + 1 < cv.size(); ++j) {
      for (std::uint32_t i = 0; i + 1 < nu; ++i) {
        // Rows follow v and columns u, so adding nu moves one row up.
        const std::uint32_t a = base + j * nu + i;
        mesh.AddQuad(a, a + 1, a + 1 + nu, a + nu);
      }
    }
  }
  return mesh;
}

// Lies at y = 0 with size.y running along z. It is one layer, wound to face up.
engine::Mesh Primitives::Plane(glm::vec2 size) {
  const float w = size.x * 0.5f, d = size.y * 0.5f;
  const glm::vec3 up(0.f, 1.f, 0.f);
  engine::Mesh mesh;
  const auto a = mesh.AddVertex({-w, 0.f, -d}, up);
  const auto b = mesh.AddVertex({-w, 0.f, d}, up);
  const auto c = mesh.AddVertex({w, 0.f, d}, up);
  const auto e = mesh.AddVertex({w, 0.f, -d}, up);
  mesh.AddQuad(a, b, c, e);
  return mesh;
}

engine::Mesh Primitives::Sphere(float radius, int segments, int rings) {
  TK_ASSERT(rings >= 2, "Sphere: at least two rings");
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= rings; ++k) {
    const float t = kPi * static_cast<float>(k) / rings;
    // The sine of pi is not exactly 0 in floats, while Lathe demands ends exactly on the axis, so
    // the poles are set by hand.
    const bool pole = k == 0 || k == rings;
    profile.emplace_back(pole ? 0.f : radius * std::sin(t), radius * std::cos(t));
  }
  LatheOptions o;
  o.segments = segments;
  return Lathe(profile, o);
}

// The profile runs from the top centre over the rim and down to the bottom centre, so both caps
// are included. Each rim turns 90 degrees and stays crisp while smoothDegrees is below that.
engine::Mesh Primitives::Cylinder(float radius, float height, int segments) {
  const float h = height * 0.5f;
  LatheOptions o;
  o.segments = segments;
  return Lathe({{0.f, h}, {radius, h}, {radius, -h}, {0.f, -h}}, o);
}

engine::Mesh Primitives::Cone(float radius, float height, int segments) {
  const float h = height * 0.5f;
  LatheOptions o;
  o.segments = segments;
  return Lathe({{0.f, h}, {radius, -h}, {0.f, -h}}, o);
}

// The height includes both caps: radius 0.3 and height 2 leave 0.7 of straight wall on each side
// of the middle, with the poles at 1 and -1. The wall itself is the segment between the last point
// of the upper cap and the first of the lower.
engine::Mesh Primitives::Capsule(float radius, float height, int segments, int capRings) {
  TK_ASSERT(capRings >= 1, "Capsule: at least one ring per cap");
  const float straight = std::max(0.f, height * 0.5f - radius);
  std::vector<glm::vec2> profile;
  for (int k = 0; k <= capRings; ++k) {
    const float t = kPi * 0.5f * static_cast<float>(k) / capRings;
    profile.emplace_back(k == 0 ? 0.f : radius * std::sin(t), straight + radius * std::cos(t));
  }
  for (int k = capRings; k >= 0; --k) {
    const float t = kPi * 0.5f * static_cast<float>(k) / capRings;
    profile.emplace_back(k == 0 ? 0.f : radius * std::sin(t), -straight - radius * std::cos(t));
  }
  LatheOptions o;
  o.segments = segments;
  return Lathe(profile, o);
}

engine::Mesh Primitives::Torus(float majorRadius, float minorRadius, int segments, int sides) {
  TK_ASSERT(minorRadius > 0.f && minorRadius < majorRadius, "Torus: the tube must not reach the axis");
  std::vector<glm::vec2> loop;
  // Stops before repeating the first point, because Lathe joins the last one back to it and
  // rejects a segment of no length.
  for (int k = 0; k < sides; ++k) {
    const float t = -2.f * kPi * static_cast<float>(k) / sides;  // clockwise in (radius, y)
    loop.emplace_back(majorRadius + minorRadius * std::cos(t), minorRadius * std::sin(t));
  }
  LatheOptions o;
  o.segments = segments;
  o.closedLoop = true;
  return Lathe(loop, o);
}

engine::Mesh Primitives::Tile(glm::vec2 size, float thickness, float cornerRadius) {
  const glm::vec2 half = size * 0.5f;
  const float r = std::clamp(cornerRadius, 0.f, std::min(half.x, half.y));
  Contour outline;
  // A rounded corner takes 7 points, 28 for the outline. A square one takes a single point, and
  // the angle below then skips the division by arcSteps.
  const int arcSteps = r > 0.f ? 6 : 0;
  const glm::vec2 centres[4] = {{half.x - r, half.y - r}, {-half.x + r, half.y - r},
                                {-half.x + r, -half.y + r}, {half.x - r, -half.y + r}};
  // The corners go counter-clockwise from +x +y, each arc covering its own quarter turn.
  for (int corner = 0; corner < 4; ++corner) {
    for (int k = 0; k <= arcSteps; ++k) {
      const float t = kPi * 0.5f * (static_cast<float>(corner) + (arcSteps ? static_cast<float>(k) / arcSteps : 0.f));
      outline.push_back(centres[corner] + r * glm::vec2(std::cos(t), std::sin(t)));
    }
  }
  engine::Mesh mesh = Extruder::Extrude({outline}, thickness);
  // Extruded along z; lay it down so the front face looks up: (x, y, z) -> (x, z, -y), exactly,
  // so the top stays flat at half the thickness.
  const glm::mat4 layDown(glm::vec4(1.f, 0.f, 0.f, 0.f), glm::vec4(0.f, 0.f, -1.f, 0.f), glm::vec4(0.f, 1.f, 0.f, 0.f),
                          glm::vec4(0.f, 0.f, 0.f, 1.f));
  mesh.Transform(layDown);
  return mesh;
}

// Profile points are (radius, height) and must run clockwise with the radius pointing right, so
// from top to bottom on the outside; the reverse order turns both normals and triangles inward.
// Faceted meshes give each flat piece its own vertices, while smooth ones share rings wherever the
// profile bends gently.
engine::Mesh Primitives::Lathe(const std::vector<glm::vec2>& profile, const LatheOptions& o) {
  const int segs = o.segments;
  const std::size_t m = profile.size();
  TK_ASSERT(segs >= 3, "Lathe: at least three segments around the axis");
  TK_ASSERT(m >= 3, "Lathe: the profile needs at least three points");
  TK_ASSERT(o.closedLoop || (profile.front().x == 0.f && profile.back().x == 0.f),
            "Lathe: an open profile must start and end on the axis");

  std::vector<float> cosA(static_cast<std::size_t>(segs)), sinA(cosA.size());
  // Takes a float so that a pole can ask for the middle of a sector. With 4 segments, phase 0 puts
  // the corners on the x and z axes and 45 degrees turns the sides to face them.
  auto angle = [&](float j) { return Radians(o.phaseDegrees) + 2.f * kPi * j / static_cast<float>(segs); };
  for (int j = 0; j < segs; ++j) {
    cosA[static_cast<std::size_t>(j)] = std::cos(angle(static_cast<float>(j)));
    sinA[static_cast<std::size_t>(j)] = std::sin(angle(static_cast<float>(j)));
  }
  auto position = [&](glm::vec2 rz, std::size_t j) {
    if (rz.x == 0.f) return glm::vec3(0.f, rz.y, 0.f);
    return glm::vec3(rz.x * cosA[j], rz.y, rz.x * sinA[j]);
  };
  auto spin = [](glm::vec2 n, float c, float s) { return glm::vec3(n.x * c, n.y, n.x * s); };
  const auto S = static_cast<std::size_t>(segs);
  // A closed loop has one more segment, from the last point to the first: 8 points give 8
  // segments, while an open cylinder profile of 4 gives 3.
  const std::size_t segCount = o.closedLoop ? m : m - 1;
  auto isPole = [&](std::size_t i) { return !o.closedLoop && (i == 0 || i == m - 1); };

  engine::Mesh mesh;
  if (o.faceted) {
    for (std::size_t k = 0; k < segCount; ++k) {
      const glm::vec2 p0 = profile[k], p1 = profile[(k + 1) % m];
      const bool top = p0.x == 0.f, bottom = p1.x == 0.f;
      // A segment lying along the axis sweeps no surface.
      if (top && bottom) continue;
      for (std::size_t j = 0; j < S; ++j) {
        const std::size_t jn = (j + 1) % S;
        const glm::vec3 a = position(p0, j), b = position(p0, jn), c = position(p1, jn), d = position(p1, j);
        // On the axis a and b coincide, so the piece shrinks to a triangle and its normal comes
        // from the edges that still have length.
        if (top) {
          const glm::vec3 n = glm::normalize(glm::cross(c - a, d - a));
          mesh.AddTriangle(mesh.AddVertex(a, n), mesh.AddVertex(c, n), mesh.AddVertex(d, n));
        } else if (bottom) {
          const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
          mesh.AddTriangle(mesh.AddVertex(a, n), mesh.AddVertex(b, n), mesh.AddVertex(c, n));
        } else {
          // Crossing the diagonals gives the outward normal even when the upper and lower edges
          // differ in length.
          const glm::vec3 n = glm::normalize(glm::cross(c - a, d - b));
          mesh.AddQuad(mesh.AddVertex(a, n), mesh.AddVertex(b, n), mesh.AddVertex(c, n), mesh.AddVertex(d, n));
        }
      }
    }
    return mesh;
  }

  std::vector<glm::vec2> segNormal(segCount);
  for (std::size_t k = 0; k < segCount; ++k) {
    const glm::vec2 d = profile[(k + 1) % m] - profile[k];
    // A segment of no length has no direction, and normalizing it would spread NaN into the
    // normals.
    TK_ASSERT(glm::length(d) > 0.f, "Lathe: repeated profile point");
    segNormal[k] = glm::normalize(glm::vec2(-d.y, d.x));  // outward for a clockwise profile
  }
  const float cosSmooth = std::cos(Radians(o.smoothDegrees));
  auto addRow = [&](glm::vec2 rz, glm::vec2 n) {
    const auto base = static_cast<std::uint32_t>(mesh.VertexCount());
    for (std::size_t j = 0; j < S; ++j) mesh.AddVertex(position(rz, j), spin(n, cosA[j], sinA[j]));
    return base;
  };
  // A pole gets one vertex per sector: upright on a rounded end, tilted with its sector on a tip.
  auto addPole = [&](glm::vec2 rz, glm::vec2 n, float up) {
    const auto base = static_cast<std::uint32_t>(mesh.VertexCount());
    // The product is the cosine of the angle between the first or last segment's normal and the
    // pole's direction. A sphere of 16 rings is 5.6 degrees off; a cone of radius 1 and height 2
    // is 63 degrees off and gets tilted normals unless smoothDegrees allows that much.
    const bool flat = n.y * up >= cosSmooth;
    for (std::size_t j = 0; j < S; ++j) {
      // Vertex j serves only the triangle between columns j and j + 1, so its normal points down
      // the middle of that sector.
      const float mid = angle(static_cast<float>(j) + 0.5f);
      mesh.AddVertex(glm::vec3(0.f, rz.y, 0.f), flat ? glm::vec3(0.f, up, 0.f) : spin(n, std::cos(mid), std::sin(mid)));
    }
    return base;
  };

  // startRow[i]: the ring where segment i begins; endRow[i]: where segment i-1 ends.
  std::vector<std::uint32_t> startRow(m), endRow(m);
  for (std::size_t i = 0; i < m; ++i) {
    if (isPole(i)) {
      startRow[i] = endRow[i] = i == 0 ? addPole(profile[i], segNormal[0], 1.f)
                                       : addPole(profile[i], segNormal[segCount - 1], -1.f);
      continue;
    }
    // nIn belongs to the segment arriving at this point and nOut to the one leaving. The modulo
    // gives point 0 of a closed loop the last segment as its arrival.
    const glm::vec2 nIn = segNormal[(i + segCount - 1) % segCount], nOut = segNormal[i % segCount];
    // A larger cosine means a smaller turn. If smoothDegrees were 40 the limit would be 0.766: a
    // 30 degree bend (0.866) shares one averaged ring, a 90 degree corner (0) gets two.
    if (glm::dot(nIn, nOut) >= cosSmooth) {
      startRow[i] = endRow[i] = addRow(profile[i], glm::normalize(nIn + nOut));
    } else {
      // Two rings at the same place with different normals keep the crease sharp. A 24-segment
      // cylinder with crisp rims has 48 pole and 96 rim vertices.
      endRow[i] = addRow(profile[i], nIn);
      startRow[i] = addRow(profile[i], nOut);
    }
  }
  for (std::size_t k = 0; k < segCount; ++k) {
    const std::size_t k1 = (k + 1) % m;
    const bool top = profile[k].x == 0.f, bottom = profile[k1].x == 0.f;
    if (top && bottom) continue;
    // Each segment hangs between the ring that starts it and the ring that ends it, so on a crease
    // it picks up the normals of its own side.
    const std::uint32_t ra = startRow[k], rb = endRow[k1];
    for (std::uint32_t j = 0; j < S; ++j) {
      // The last sector wraps to column 0, so no duplicate seam column is needed.
      const auto jn = static_cast<std::uint32_t>((j + 1) % S);
      if (top) {
        mesh.AddTriangle(ra + j, rb + jn, rb + j);
      } else if (bottom) {
        mesh.AddTriangle(ra + j, ra + jn, rb + j);
      } else {
        mesh.AddQuad(ra + j, ra + jn, rb + jn, rb + j);
      }
    }
  }
  return mesh;
}

engine::Mesh Primitives::Tube(const std::vector<glm::vec3>& path, const std::vector<float>& radii, int sides) {
  TK_ASSERT(path.size() >= 2 && radii.size() == path.size(), "Tube: at least two path points, one radius each");
  TK_ASSERT(sides >= 3, "Tube: at least three sides");
  const std::size_t n = path.size();
  std::vector<glm::vec3> tangent(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Inner points use the direction from the previous to the next point, the two ends their only
    // neighbour. A path that doubles straight back has equal neighbours and stops at the assert
    // too.
    const glm::vec3 d = path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0];
    TK_ASSERT(glm::length(d) > 0.f, "Tube: repeated path point");
    tangent[i] = glm::normalize(d);
  }
  // Frames carried along the path without twisting.
  glm::vec3 side = std::abs(tangent[0].y) < 0.9f ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
  std::vector<glm::vec3> us(n), vs(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Removes the part of the previous side vector that lies along the new tangent, which turns
    // the frame as little as possible. The path must not bend so sharply in one step that the
    // tangent lines up with the old side, as nothing would be left to normalize.
    side = glm::normalize(side - tangent[i] * glm::dot(side, tangent[i]));
    us[i] = side;
    // This order makes us, vs and the tangent right-handed, which the winding of walls and caps
    // relies on.
    vs[i] = glm::cross(tangent[i], side);
  }
  engine::Mesh mesh;
  const auto S = static_cast<std::uint32_t>(sides);
  auto ring = [&](std::size_t i, float k) {
    const float t = 2.f * kPi * k / static_cast<float>(sides);
    return std::cos(t) * us[i] + std::sin(t) * vs[i];
  };
  for (std::size_t i = 0; i < n; ++i) {
    // The surface leans where the radius changes along the path.
    const float dr = (radii[std::min(i + 1, n - 1)] - radii[i > 0 ? i - 1 : 0]) /
                     glm::length(path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0]);
    for (std::uint32_t k = 0; k < S; ++k) {
      const glm::vec3 out = ring(i, static_cast<float>(k));
      // A tube widening from 0.5 to 1 over length 1 has dr = 0.5, so its normals tip back towards
      // the thin end. A constant radius leaves them square to the path.
      mesh.AddVertex(path[i] + radii[i] * out, glm::normalize(out - dr * tangent[i]));
    }
  }
  // Ring i starts at vertex i * S, which holds because the wall vertices are added before those of
  // the caps.
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    for (std::uint32_t k = 0; k < S; ++k) {
      const std::uint32_t a = i * S + k, b = i * S + (k + 1) % S;
      mesh.AddQuad(a, b, b + S, a + S);
    }
  }
  // The caps repeat the end rings with flat normals, so the rim stays sharp. 3 path points and 8
  // sides give 24 wall and 18 cap vertices.
  for (int end = 0; end < 2; ++end) {
    const std::size_t i = end == 0 ? 0 : n - 1;
    const glm::vec3 normal = end == 0 ? -tangent[i] : tangent[i];
    const std::uint32_t centre = mesh.AddVertex(path[i], normal);
    const auto base = static_cast<std::uint32_t>(mesh.VertexCount());
    for (std::uint32_t k = 0; k < S; ++k) mesh.AddVertex(path[i] + radii[i] * ring(i, static_cast<float>(k)), normal);
    for (std::uint32_t k = 0; k < S; ++k) {
      const std::uint32_t a = base + k, b = base + (k + 1) % S;
      // The first cap looks back along the path, so its triangles run the other way round.
      if (end == 0) {
        mesh.AddTriangle(centre, b, a);
      } else {
        mesh.AddTriangle(centre, a, b);
      }
    }
  }
  return mesh;
}

}  // namespace content
