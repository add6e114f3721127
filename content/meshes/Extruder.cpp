#include "content/meshes/Extruder.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>

namespace content {
namespace {

constexpr float kPointEpsilon = 1e-5f;

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

float SignedArea(const Contour& c) {
  double sum = 0.0;
  for (std::size_t i = 0, n = c.size(); i < n; ++i) {
    const glm::vec2 a = c[i], b = c[(i + 1) % n];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return static_cast<float>(sum * 0.5);
}

bool Contains(const Contour& c, glm::vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
    const glm::vec2 a = c[i], b = c[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// GLU hands back whatever pointer we gave each vertex; ours carry the index plus one so that
// vertex 0 is not a null pointer.
void* IndexTag(std::size_t index) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1)); }
std::uint32_t TagIndex(void* tag) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tag) - 1); }

struct TessState {
  std::vector<glm::vec2> points;
  std::deque<std::array<GLdouble, 3>> coords;  // GLU keeps pointers into these until the end
  std::vector<std::uint32_t> triangles;
  GLenum error = 0;
};

void GLAPIENTRY OnBegin(GLenum, void*) {}
// Registering an edge-flag callback makes GLU emit plain triangles, never fans or strips.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnEnd(void*) {}

void GLAPIENTRY OnVertex(void* vertex, void* state) {
  static_cast<TessState*>(state)->triangles.push_back(TagIndex(vertex));
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* state) {
  auto* s = static_cast<TessState*>(state);
  s->points.emplace_back(static_cast<float>(coords[0]), static_cast<float>(coords[1]));
  *out = IndexTag(s->points.size() - 1);
}

void GLAPIENTRY OnError(GLenum code, void* state) { static_cast<TessState*>(state)->error = code; }

// GLU's sweep leaves zero-area triangles where vertices line up on a sweep line (the stems of
// H, K, 4). Each sliver has a vertex on its longest edge; splitting the neighbour across that
// edge at the vertex and dropping the sliver keeps the triangulation watertight.
void RemoveSlivers(const std::vector<glm::vec2>& points, std::vector<std::uint32_t>& tris) {
  auto longest = [&](std::size_t t) {
    int best = 0;
    float bestLen = -1.f;
    for (int e = 0; e < 3; ++e) {
      const float len = glm::distance(points[tris[t + e]], points[tris[t + (e + 1) % 3]]);
      if (len > bestLen) {
        bestLen = len;
        best = e;
      }
    }
    return std::pair<int, float>(best, bestLen);
  };
  auto sliver = [&](std::size_t t) {
    const glm::vec2 a = points[tris[t]], b = points[tris[t + 1]], c = points[tris[t + 2]];
    const float len = longest(t).second;
    return len <= 0.f || std::abs(Cross(b - a, c - a)) / len < kPointEpsilon * 0.1f;
  };
  for (std::size_t pass = 0; pass < tris.size(); ++pass) {
    std::size_t t = 0;
    while (t < tris.size() && !sliver(t)) t += 3;
    if (t >= tris.size()) return;
    const int e = longest(t).first;
    const std::uint32_t a = tris[t + e], b = tris[t + (e + 1) % 3], c = tris[t + (e + 2) % 3];
    std::size_t u = 0;
    int ue = -1;
    for (; u < tris.size() && ue < 0; u += 3) {
      for (int k = 0; k < 3; ++k) {
        if (tris[u + k] == b && tris[u + (k + 1) % 3] == a) ue = k;
      }
    }
    if (ue < 0) {
      // An outline edge: nothing on the far side, and the sliver covers no area either.
      tris.erase(tris.begin() + static_cast<std::ptrdiff_t>(t), tris.begin() + static_cast<std::ptrdiff_t>(t + 3));
      continue;
    }
    u -= 3;
    const std::uint32_t d = tris[u + (ue + 2) % 3];
    // Neighbour (b, a, d) becomes (b, c, d) and (c, a, d); the sliver's slot takes the second.
    tris[u] = b, tris[u + 1] = c, tris[u + 2] = d;
    tris[t] = c, tris[t + 1] = a, tris[t + 2] = d;
  }
}

// Drops repeated and collinear points and contours too small to matter: collinear points add
// nothing but slivers to the tessellation.
std::vector<Contour> Clean(const std::vector<Contour>& contours) {
  std::vector<Contour> out;
  for (const Contour& input : contours) {
    Contour c;
    for (glm::vec2 p : input) {
      if (c.empty() || glm::distance(c.back(), p) > kPointEpsilon) c.push_back(p);
    }
    while (c.size() > 1 && glm::distance(c.back(), c.front()) <= kPointEpsilon) c.pop_back();
    std::size_t i = 0, sinceRemoval = 0;
    while (c.size() >= 3 && sinceRemoval < c.size()) {
      i %= c.size();
      const glm::vec2 a = c[(i + c.size() - 1) % c.size()], p = c[i], b = c[(i + 1) % c.size()];
      const float len = glm::distance(a, b);
      if (len <= kPointEpsilon || std::abs(Cross(b - a, p - a)) / len <= kPointEpsilon) {
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
        sinceRemoval = 0;
      } else {
        ++i;
        ++sinceRemoval;
      }
    }
    if (c.size() >= 3 && std::abs(SignedArea(c)) > kPointEpsilon * kPointEpsilon) out.push_back(std::move(c));
  }
  return out;
}

struct TessDeleter {
  void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace

engine::Mesh Extruder::Extrude(const std::vector<Contour>& input, float depth, float smoothDegrees,
                               std::string* error) {
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return engine::Mesh{};
  };
  if (!(depth > 0.f)) return fail("depth must be positive");
  std::vector<Contour> contours = Clean(input);
  if (contours.empty()) return fail("no contour with an area");

  // Even-odd nesting decides the role of each contour; then every contour keeps the solid on its
  // left (outer ones counter-clockwise), whatever convention the source used.
  for (std::size_t i = 0; i < contours.size(); ++i) {
    int depthCount = 0;
    for (std::size_t j = 0; j < contours.size(); ++j) {
      if (i != j && Contains(contours[j], contours[i][0])) ++depthCount;
    }
    const bool outer = depthCount % 2 == 0;
    if ((SignedArea(contours[i]) > 0.f) != outer) std::reverse(contours[i].begin(), contours[i].end());
  }

  TessState state;
  for (const Contour& c : contours) state.points.insert(state.points.end(), c.begin(), c.end());
  const std::size_t contourPoints = state.points.size();

  std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
  if (!tess) return fail("GLU could not make a tessellator");
  using Fn = _GLUfuncptr;
  gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(&OnBegin));
  gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(&OnEdgeFlag));
  gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(&OnVertex));
  gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Fn>(&OnEnd));
  gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(&OnCombine));
  gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(&OnError));
  gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(tess.get(), 0.0, 0.0, 1.0);

  gluTessBeginPolygon(tess.get(), &state);
  std::size_t index = 0;
  for (const Contour& c : contours) {
    gluTessBeginContour(tess.get());
    for (glm::vec2 p : c) {
      auto& xyz = state.coords.emplace_back(std::array<GLdouble, 3>{p.x, p.y, 0.0});
      gluTessVertex(tess.get(), xyz.data(), IndexTag(index++));
    }
    gluTessEndContour(tess.get());
  }
  gluTessEndPolygon(tess.get());
  if (state.error != 0) {
    return fail(std::string("GLU tessellation failed: ") +
                reinterpret_cast<const char*>(gluErrorString(state.error)));
  }
  if (state.triangles.empty() || state.triangles.size() % 3 != 0) return fail("tessellation gave no triangles");

  // GLU winds every triangle the same way; make that counter-clockwise seen from +z.
  double winding = 0.0;
  for (std::size_t t = 0; t < state.triangles.size(); t += 3) {
    const glm::vec2 pa = state.points[state.triangles[t]], pb = state.points[state.triangles[t + 1]],
                    pc = state.points[state.triangles[t + 2]];
    winding += Cross(pb - pa, pc - pa);
  }
  if (winding < 0.0) {
    for (std::size_t t = 0; t < state.triangles.size(); t += 3) std::swap(state.triangles[t + 1], state.triangles[t + 2]);
  }
  RemoveSlivers(state.points, state.triangles);

  engine::Mesh mesh;
  const float zFront = depth * 0.5f, zBack = -depth * 0.5f;
  const std::size_t pointCount = state.points.size();
  mesh.positions.reserve(pointCount * 2 + contourPoints * 4);
  mesh.normals.reserve(mesh.positions.capacity());
  for (glm::vec2 p : state.points) mesh.AddVertex({p.x, p.y, zFront}, {0.f, 0.f, 1.f});
  for (glm::vec2 p : state.points) mesh.AddVertex({p.x, p.y, zBack}, {0.f, 0.f, -1.f});
  const auto back = static_cast<std::uint32_t>(pointCount);
  for (std::size_t t = 0; t < state.triangles.size(); t += 3) {
    const std::uint32_t a = state.triangles[t], b = state.triangles[t + 1], c = state.triangles[t + 2];
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(back + a, back + c, back + b);
  }

  const float cosSmooth = std::cos(smoothDegrees * std::numbers::pi_v<float> / 180.f);
  for (const Contour& c : contours) {
    const std::size_t n = c.size();
    std::vector<glm::vec2> segNormal(n);
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec2 d = c[(i + 1) % n] - c[i];
      segNormal[i] = glm::normalize(glm::vec2(d.y, -d.x));  // the solid is on the left
    }
    // startPair[i]: front/back vertices where segment i begins; endPair[i]: where segment i-1 ends.
    std::vector<std::uint32_t> startPair(n), endPair(n);
    for (std::size_t i = 0; i < n; ++i) {
      const glm::vec2 nIn = segNormal[(i + n - 1) % n], nOut = segNormal[i];
      const glm::vec3 front{c[i].x, c[i].y, zFront}, rear{c[i].x, c[i].y, zBack};
      if (glm::dot(nIn, nOut) >= cosSmooth) {
        const glm::vec2 avg = glm::normalize(nIn + nOut);
        const glm::vec3 nrm{avg.x, avg.y, 0.f};
        startPair[i] = endPair[i] = mesh.AddVertex(front, nrm);
        mesh.AddVertex(rear, nrm);
      } else {
        endPair[i] = mesh.AddVertex(front, {nIn.x, nIn.y, 0.f});
        mesh.AddVertex(rear, {nIn.x, nIn.y, 0.f});
        startPair[i] = mesh.AddVertex(front, {nOut.x, nOut.y, 0.f});
        mesh.AddVertex(rear, {nOut.x, nOut.y, 0.f});
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t a = startPair[i], d = endPair[(i + 1) % n];
      mesh.AddQuad(a, a + 1, d + 1, d);
    }
  }
  return mesh;
}

}  // namespace content
