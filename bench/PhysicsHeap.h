// The benchmark heap: 120 small convex bodies dropped into the play area, and the static arena
// that holds them. Plain data made from a seed, so every benchmark program builds the very same
// heap in whatever world it measures. Never touches a physics world itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BodyDesc.h"

namespace heap {

// The play area and the spawn cluster of the game's levels.
constexpr float kAreaMinX = -5.3f, kAreaMaxX = 3.3f;
constexpr float kAreaMinZ = -13.0f, kAreaMaxZ = 9.0f;
constexpr float kSpawnMinX = -1.5f, kSpawnMaxX = 1.0f;
constexpr float kSpawnMinY = 1.0f, kSpawnMaxY = 6.0f;
constexpr float kSpawnMinZ = -8.0f, kSpawnMaxZ = -5.0f;
constexpr float kWallHeight = 10.0f;
constexpr float kWallThickness = 1.0f;

constexpr int kBodies = 120;
constexpr float kStep = 0.02f;
constexpr int kSteps = 500;  // 10 s of game time
constexpr std::uint64_t kSeed = 20240601;

// A tiny portable generator, so the heap is the same with every standard library.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float Range(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24);
  }

 private:
  std::uint64_t state_;
};

struct HeapBody {
  std::vector<glm::vec3> points;  // hull cloud, centred near the origin
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 1.0f;
};

// Static boxes: the floor (top face at y = 0) and four walls around the play area.
struct StaticBox {
  glm::vec3 center;
  glm::vec3 halfExtents;
};

inline std::vector<StaticBox> MakeArena() {
  const float cx = (kAreaMinX + kAreaMaxX) * 0.5f, hx = (kAreaMaxX - kAreaMinX) * 0.5f;
  const float cz = (kAreaMinZ + kAreaMaxZ) * 0.5f, hz = (kAreaMaxZ - kAreaMinZ) * 0.5f;
  const float t = kWallThickness * 0.5f, hy = kWallHeight * 0.5f;
  return {
      {{cx, -t, cz}, {hx + 2 * t, t, hz + 2 * t}},
      {{kAreaMinX - t, hy, cz}, {t, hy, hz}},
      {{kAreaMaxX + t, hy, cz}, {t, hy, hz}},
      {{cx, hy, kAreaMinZ - t}, {hx, hy, t}},
      {{cx, hy, kAreaMaxZ + t}, {hx, hy, t}},
  };
}

// `count` bodies, each a hull of 12-20 points on a squashed ellipsoid 0.4-0.8 units across.
inline std::vector<HeapBody> MakeHeap(std::uint64_t seed, int count = kBodies) {
  SplitMix rng(seed);
  std::vector<HeapBody> bodies;
  bodies.reserve(count);
  for (int i = 0; i < count; ++i) {
    HeapBody b;
    const glm::vec3 half(rng.Range(0.2f, 0.4f), rng.Range(0.2f, 0.4f), rng.Range(0.2f, 0.4f));
    const int n = 12 + static_cast<int>(rng.Next() % 9);
    for (int k = 0; k < n; ++k) {
      glm::vec3 d(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
      if (glm::length(d) < 1e-3f) d = glm::vec3(1.0f, 0.0f, 0.0f);
      b.points.push_back(glm::normalize(d) * half);
    }
    b.position = glm::vec3(rng.Range(kSpawnMinX, kSpawnMaxX), rng.Range(kSpawnMinY, kSpawnMaxY),
                           rng.Range(kSpawnMinZ, kSpawnMaxZ));
    b.rotation = glm::normalize(glm::quat(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f),
                                          rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)));
    b.mass = 1.0f;
    bodies.push_back(std::move(b));
  }
  return bodies;
}

// The arena then the heap as body descriptions, in that order; each heap body's user id is its
// index in `bodies`. Every other setting is BodyDesc's default.
inline std::vector<engine::BodyDesc> Descs(const std::vector<HeapBody>& bodies) {
  std::vector<engine::BodyDesc> out;
  for (const StaticBox& box : MakeArena()) {
    engine::BodyDesc d;
    d.shape = engine::ShapeDesc::Box(box.halfExtents);
    d.mass = 0.0f;
    d.position = box.center;
    out.push_back(std::move(d));
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    engine::BodyDesc d;
    d.shape = engine::ShapeDesc::ConvexHull(bodies[i].points);
    d.mass = bodies[i].mass;
    d.position = bodies[i].position;
    d.rotation = bodies[i].rotation;
    d.user = i;
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace heap
