// Cost of one physics step for a heap of small convex bodies: a Bullet world set up by hand
// against engine::PhysicsWorld with the same heap, in one run, with the ratio of the medians.
//
// The heap is plain data (HeapBody) made by MakeHeap from a seed, so any other benchmark can
// build the same heap in its own world (AddHeapTo for a PhysicsWorld).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/PhysicsWorld.h"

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

std::vector<StaticBox> MakeArena() {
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
std::vector<HeapBody> MakeHeap(std::uint64_t seed, int count = kBodies) {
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

std::vector<engine::BodyId> AddHeapTo(engine::PhysicsWorld& world,
                                      const std::vector<HeapBody>& bodies) {
  for (const StaticBox& box : MakeArena()) {
    engine::BodyDesc d;
    d.shape = engine::ShapeDesc::Box(box.halfExtents);
    d.mass = 0.0f;
    d.position = box.center;
    world.AddBody(d);
  }
  std::vector<engine::BodyId> ids;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    engine::BodyDesc d;
    d.shape = engine::ShapeDesc::ConvexHull(bodies[i].points);
    d.mass = bodies[i].mass;
    d.position = bodies[i].position;
    d.rotation = bodies[i].rotation;
    d.user = i;
    ids.push_back(world.AddBody(d));
  }
  return ids;
}

}  // namespace heap

namespace {

// The same heap in a Bullet world written out by hand, with the same body settings as
// engine::PhysicsWorld's defaults, so the difference is only the wrapper.
class BareWorld {
 public:
  explicit BareWorld(const std::vector<heap::HeapBody>& bodies)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world_.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;  // as PhysicsWorld
    for (const heap::StaticBox& box : heap::MakeArena()) {
      auto shape = std::make_unique<btBoxShape>(
          btVector3(box.halfExtents.x, box.halfExtents.y, box.halfExtents.z));
      btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
      info.m_startWorldTransform.setOrigin(btVector3(box.center.x, box.center.y, box.center.z));
      Add(std::move(shape), info, btBroadphaseProxy::StaticFilter,
          btBroadphaseProxy::AllFilter ^
              (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
    }
    const engine::BodyDesc defaults;
    for (const heap::HeapBody& b : bodies) {
      auto hull = std::make_unique<btConvexHullShape>();
      glm::vec3 lo = b.points[0], hi = b.points[0];
      for (const glm::vec3& p : b.points) {
        hull->addPoint(btVector3(p.x, p.y, p.z), false);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      hull->optimizeConvexHull();
      const glm::vec3 half = (hi - lo) * 0.5f;
      hull->setMargin(std::min(0.01f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
      hull->recalcLocalAabb();
      btVector3 inertia(0, 0, 0);
      hull->calculateLocalInertia(b.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, hull.get(), inertia);
      info.m_startWorldTransform = btTransform(
          btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
          btVector3(b.position.x, b.position.y, b.position.z));
      info.m_friction = defaults.friction;
      info.m_restitution = defaults.restitution;
      info.m_linearDamping = defaults.linearDamping;
      info.m_angularDamping = defaults.angularDamping;
      info.m_linearSleepingThreshold = defaults.linearSleepThreshold;
      info.m_angularSleepingThreshold = defaults.angularSleepThreshold;
      Add(std::move(hull), info, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
  }

  ~BareWorld() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
  }

  void Step(float dt) { world_.stepSimulation(dt, 0, dt); }

  int Asleep() const {
    int n = 0;
    for (const auto& body : bodies_) {
      if (!body->isStaticObject() && !body->isActive()) ++n;
    }
    return n;
  }

  std::vector<float> Positions() const {
    std::vector<float> out;
    for (const auto& body : bodies_) {
      if (body->isStaticObject()) continue;
      const btVector3& p = body->getWorldTransform().getOrigin();
      out.insert(out.end(), {p.x(), p.y(), p.z()});
    }
    return out;
  }

 private:
  void Add(std::unique_ptr<btCollisionShape> shape,
           const btRigidBody::btRigidBodyConstructionInfo& info, int group, int mask) {
    auto body = std::make_unique<btRigidBody>(info);
    world_.addRigidBody(body.get(), group, mask);
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(body));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

struct Result {
  std::vector<double> stepMicros;
  int asleep = -1;
  std::vector<float> finalPositions;
  double Median() {
    if (stepMicros.empty()) return 0.0;
    auto mid = stepMicros.begin() + static_cast<std::ptrdiff_t>(stepMicros.size() / 2);
    std::nth_element(stepMicros.begin(), mid, stepMicros.end());
    return *mid;
  }
};

Result bareResult;
Result oursResult;
constexpr std::uint64_t kSeed = 20240601;

// One benchmark iteration is one whole 10 s drop; every step is timed on its own.
template <class MakeWorld>
void RunDrops(benchmark::State& state, Result& out, MakeWorld makeWorld) {
  const std::vector<heap::HeapBody> bodies = heap::MakeHeap(kSeed);
  out = Result{};
  for (auto _ : state) {
    state.PauseTiming();
    auto world = makeWorld(bodies);
    state.ResumeTiming();
    for (int i = 0; i < heap::kSteps; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      world->Step(heap::kStep);
      const auto t1 = std::chrono::steady_clock::now();
      out.stepMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.PauseTiming();
    out.asleep = world->Asleep();
    out.finalPositions = world->Positions();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["median_us_per_step"] = out.Median();
  state.counters["asleep_after_10s"] = out.asleep;
}

// PhysicsWorld behind the same two calls as BareWorld.
struct OurWorld {
  engine::PhysicsWorld world;
  std::vector<engine::BodyId> ids;
  explicit OurWorld(const std::vector<heap::HeapBody>& bodies)
      : ids(heap::AddHeapTo(world, bodies)) {}
  void Step(float dt) { world.Step(dt); }
  std::vector<float> Positions() const {
    std::vector<float> out;
    for (engine::BodyId id : ids) {
      const glm::vec3 p = world.GetTransform(id).position;
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  }
  int Asleep() const {
    return static_cast<int>(std::count_if(
        ids.begin(), ids.end(), [&](engine::BodyId id) { return world.IsSleeping(id); }));
  }
};

void BM_HeapStepBareBullet(benchmark::State& state) {
  RunDrops(state, bareResult,
           [](const std::vector<heap::HeapBody>& b) { return std::make_unique<BareWorld>(b); });
}

void BM_HeapStepPhysicsWorld(benchmark::State& state) {
  RunDrops(state, oursResult,
           [](const std::vector<heap::HeapBody>& b) { return std::make_unique<OurWorld>(b); });
}

constexpr int kDrops = 10;
BENCHMARK(BM_HeapStepBareBullet)->Iterations(kDrops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapStepPhysicsWorld)->Iterations(kDrops)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (bareResult.stepMicros.empty() || oursResult.stepMicros.empty()) return 0;  // filtered out
  const double bare = bareResult.Median();
  const double ours = oursResult.Median();
  // Same trajectories bit for bit means the two worlds did the same physics work.
  const bool same = bareResult.finalPositions.size() == oursResult.finalPositions.size() &&
                    std::memcmp(bareResult.finalPositions.data(), oursResult.finalPositions.data(),
                                bareResult.finalPositions.size() * sizeof(float)) == 0;
  std::printf(
      "physics heap (%d bodies, %d steps of %.2f s, %d drops each): median per step: bare Bullet "
      "%.1f us, PhysicsWorld %.1f us, ratio %.3f; asleep after 10 s: %d / %d (bare), %d / %d "
      "(ours); final positions %s\n",
      heap::kBodies, heap::kSteps, heap::kStep, kDrops, bare, ours, ours / bare, bareResult.asleep,
      heap::kBodies, oursResult.asleep, heap::kBodies,
      same ? "bit-identical" : "DIFFER (the worlds are not set up alike)");
  std::printf("reproduce: cmake --build <build folder> --target bench_physics && %s\n",
              std::filesystem::absolute(argv[0]).lexically_normal().c_str());
  return 0;
}
