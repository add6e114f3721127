#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kMinScale = 1e-3f;        // shapes stay non-degenerate while shrinking away
constexpr float kBoxMargin = 0.04f;       // inside the box: its outer size is exact
constexpr float kHullMargin = 0.01f;      // outside the hull: keep it thin for small objects
// Compared with the unscaled points, so whether a hull is accepted doesn't depend on the body's
// scale.
constexpr float kMinHullThickness = 1e-4f;
constexpr float kFallbackHalfExtent = 0.5f;
// A flat cloud still gets a box at least 0.1 thick before scaling.
constexpr float kMinFallbackHalfExtent = 0.05f;

// A body is calm while its velocity, averaged over about kCalmSeconds, stays under its sleep
// thresholds and no single step is faster than kCalmSpikeFactor times them. Bullet alone looks at
// one step: in a heap one body or another always has a step above the threshold (a contact
// lost for a step, a push from a neighbour), so the heap never sleeps as a whole. The spike
// bound keeps the average from hiding the start of a fall.
constexpr float kCalmSeconds = 0.4f;
constexpr float kCalmSpikeFactor = 2.5f;

// Static and kinematic bodies never need contacts with each other.
constexpr int kFixedGroups = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's quaternion constructor takes w last, while glm's takes it first; the two conversions
// reorder the parts.
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool Finite(float f) { return std::isfinite(f); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(glm::quat q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

// Leaves a rotation that is already unit untouched, bit for bit: the same input then gives the
// same body here as in a Bullet world set up by hand.
glm::quat Unit(glm::quat q) {
  const float length = glm::length(q);
  return std::fabs(length - 1.0f) > 1e-6f ? q / length : q;
}

float MinComponent(glm::vec3 v) { return std::min(v.x, std::min(v.y, v.z)); }
float MaxComponent(glm::vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

// Greatest distance of the cloud from the best line, then from the best plane through it:
// under kMinHullThickness the points span no volume and cannot make a hull.
bool SpansVolume(const std::vector<glm::vec3>& points) {
  if (points.size() < 4) return false;
  const glm::vec3 a = points[0];
  glm::vec3 b = a;
  for (const glm::vec3& p : points) {
    // Finds the point farthest from the first one; the two define the line.
    if (glm::dot(p - a, p - a) > glm::dot(b - a, b - a)) b = p;
  }
  const glm::vec3 axis = b - a;
  if (glm::length(axis) < kMinHullThickness) return false;
  glm::vec3 normal{0.0f};
  for (const glm::vec3& p : points) {
    // The cross product's length is the axis length times the point's distance from the line, so
    // the longest one belongs to the point farthest off it.
    const glm::vec3 n = glm::cross(axis, p - a);
    if (glm::dot(n, n) > glm::dot(normal, normal)) normal = n;
  }
  // The axis length is multiplied in rather than divided out: with an axis of 2, a point 0.5 off
  // the line gives a length of 1, compared with 0.0002.
  if (glm::length(normal) < kMinHullThickness * glm::length(axis)) return false;
  normal = glm::normalize(normal);
  for (const glm::vec3& p : points) {
    // With a unit normal, the dot product is the distance from the plane; one point far enough off
    // it is enough.
    if (std::fabs(glm::dot(p - a, normal)) >= kMinHullThickness) return true;
  }
  return false;
}

// Half the size of the box around the points, without its position. An empty cloud gives zero.
glm::vec3 HullHalfExtents(const std::vector<glm::vec3>& points) {
  glm::vec3 lo{0.0f};
  glm::vec3 hi{0.0f};
  if (!points.empty()) lo = hi = points[0];
  for (const glm::vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return (hi - lo) * 0.5f;
}

// Sphere and capsule sizes are baked into the shape, so the shape is rebuilt when the scale
// changes; the others take Bullet's local scaling.
bool BakesScale(ShapeType type) { return type == ShapeType::Sphere || type == ShapeType::Capsule; }

// Only the hull's corners, for cheaper support queries. Working them out is the costly part of
// adding a body, and a level adds three copies of each hull at every start: remember them.
// Worlds on other threads (tests measuring many drops at once) share it, hence the lock; the map's
// entries never move, so a reference stays good after the lock is gone.
const std::vector<btVector3>& HullCorners(const std::vector<glm::vec3>& points) {
  // Keyed by the exact coordinates in their given order, so the same points listed differently get
  // an entry of their own. Entries stay for the life of the process. The points must be finite,
  // because NaN would break the map's ordering; Sanitize sees to that before any shape is built.
  static std::map<std::vector<float>, std::vector<btVector3>> known;
  static std::mutex lock;
  std::vector<float> key;
  key.reserve(points.size() * 3);
  for (const glm::vec3& p : points) key.insert(key.end(), {p.x, p.y, p.z});
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = known.find(key);
    if (it != known.end()) return it->second;
  }
  // Worked out without the lock, so other threads can look up their hulls meanwhile. Two threads
  // may compute the same hull at once.
  btConvexHullShape hull;
  for (const glm::vec3& p : points) hull.addPoint(ToBt(p), false);
  hull.optimizeConvexHull();
  std::vector<btVector3> corners(hull.getUnscaledPoints(), hull.getUnscaledPoints() + hull.getNumPoints());
  std::lock_guard<std::mutex> hold(lock);
  // If another thread stored this key first, emplace keeps that entry and this copy is dropped;
  // both callers get the same corners.
  return known.emplace(std::move(key), std::move(corners)).first->second;
}

// A compound does not own its parts; this one does.
class OwningCompound : public btCompoundShape {
 public:
  explicit OwningCompound(std::size_t parts) : btCompoundShape(true, static_cast<int>(parts)) {}
  // Runs while parts_ still holds the hulls, so the base class is left with no pointers to freed
  // parts. Members are destroyed after this body and before the base.
  ~OwningCompound() override {
    while (getNumChildShapes() > 0) removeChildShapeByIndex(getNumChildShapes() - 1);
  }
  // Bullet gets the plain pointer and parts_ keeps the ownership. Parts must be added in the order
  // of the description's hulls, because ScaleShape matches child i with hulls[i].
  void Add(std::unique_ptr<btConvexHullShape> part) {
    btTransform identity;
    identity.setIdentity();
    addChildShape(identity, part.get());
    parts_.push_back(std::move(part));
  }

 private:
  std::vector<std::unique_ptr<btConvexHullShape>> parts_;
};

// Each call makes a separate shape, since margin and scaling differ per body; only the corner list
// is shared. The bounds are computed once, after the last point.
std::unique_ptr<btConvexHullShape> MakeHull(const std::vector<glm::vec3>& points) {
  auto hull = std::make_unique<btConvexHullShape>();
  for (const btVector3& p : HullCorners(points)) hull->addPoint(p, false);
  hull->recalcLocalAabb();
  return hull;
}

// Uses the scale only for spheres and capsules. The other shapes come out unscaled and need
// ScaleShape afterwards, as AddBody does.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc, glm::vec3 scale) {
  switch (desc.type) {
    case ShapeType::Sphere:
      // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes 1.
      return std::make_unique<btSphereShape>(desc.radius * MaxComponent(scale));
    case ShapeType::Capsule: {
      const float radius = desc.radius * std::max(scale.x, scale.z);
      // The described height includes the round ends, while Bullet wants only the straight part.
      // Radius 0.5 and height 2 give a straight part of 1; height 0 is raised to 1, leaving a
      // straight part of 0, which is a sphere.
      const float height = std::max(desc.height * scale.y, 2.0f * radius);
      return std::make_unique<btCapsuleShape>(radius, height - 2.0f * radius);
    }
    case ShapeType::Cylinder:  // Bullet's cylinder is round: its radius comes from x alone
      return std::make_unique<btCylinderShape>(
          btVector3(desc.halfExtents.x, desc.halfExtents.y, desc.halfExtents.x));
    case ShapeType::ConvexHull:
      return MakeHull(desc.points);
    case ShapeType::Compound: {
      auto compound = std::make_unique<OwningCompound>(desc.hulls.size());
      for (const auto& points : desc.hulls) compound->Add(MakeHull(points));
      return compound;
    }
    case ShapeType::Box:
      break;
  }
  return std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
}

// Scales a shape built by MakeShape in place; the margin shrinks with small sizes so that a
// tiny box keeps a positive core and a tiny hull does not grow by a visible skin.
void ScaleShape(btCollisionShape& shape, const ShapeDesc& desc, glm::vec3 scale) {
  // These shapes already have the scale in their sizes; applying it again would scale them twice.
  if (BakesScale(desc.type)) return;
  if (desc.type == ShapeType::ConvexHull) {
    // The margin shrinks once the thinnest half size falls below 0.05: at 0.1 it stays 0.01, at
    // 0.03 it becomes 0.006.
    const float half = MinComponent(HullHalfExtents(desc.points) * scale);
    shape.setMargin(std::min(kHullMargin, 0.2f * half));
  } else if (desc.type == ShapeType::Compound) {
    auto& compound = static_cast<btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const float half = MinComponent(HullHalfExtents(desc.hulls[static_cast<std::size_t>(i)]) * scale);
      compound.getChildShape(i)->setMargin(std::min(kHullMargin, 0.2f * half));
    }
  } else {
    // Same rule with the wider box margin, which shrinks below a half size of 0.2: a half size of
    // 0.1 gives 0.02.
    const float half = MinComponent(desc.halfExtents * scale);
    shape.setMargin(std::min(kBoxMargin, 0.2f * half));
  }
  shape.setLocalScaling(ToBt(scale));  // after the margin: the hull's cached bounds include it
}

}  // namespace

struct PhysicsWorld::Slot {
  std::uint32_t generation = 1;  // the generation of the body in the slot, or of the next one
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> body;  // null while the slot is free
  ShapeDesc shapeDesc;
  glm::vec3 scale{1.0f};
  float mass = 0.0f;
  bool kinematic = false;
  bool colliderEnabled = true;
  bool rayTarget = true;
  bool inWorld = true;
  std::uint64_t user = 0;
  btVector3 calmLinear{0, 0, 0};   // averaged velocities
  btVector3 calmAngular{0, 0, 0};
  float calmSeconds = 0.0f;        // how long the body has been calm

  bool IsDynamic() const { return !kinematic && mass > 0.0f; }
  void ForgetCalm();
};

PhysicsWorld::PhysicsWorld(Log* log)
    : log_(log),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(ToBt(gravity_));
  // A second friction direction per contact stops small bodies twisting in place; without it a
  // settled heap keeps one jittering member and never falls asleep as a whole.
  world_->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  // Every overlap is pushed apart by position alone. Bullet's default turns overlaps shallower
  // than 4 cm into velocity: each resting contact then kicks its bodies a little at every step,
  // and two objects dropped into each other fight without end, so their heap never sleeps.
  world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
}

// Bodies leave the Bullet world before the slots free them; otherwise it would hold dangling
// pointers. Nothing needs waking here, so Withdraw isn't used.
PhysicsWorld::~PhysicsWorld() {
  for (Slot& slot : slots_) {
    if (slot.body && slot.inWorld) world_->removeRigidBody(slot.body.get());
  }
  slots_.clear();
}

// Problems that belong to no single body, such as bad gravity, are reported with user 0. Without a
// log the line goes to stderr.
void PhysicsWorld::Report(std::uint64_t user, const char* what) const {
  const std::string line = "physics: body " + std::to_string(user) + ": " + what;
  if (log_) {
    log_->Error(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// A handle matches only while its slot holds a body of the same generation. After the body {3, 1}
// is removed, slot 3 moves on to generation 2, so the old handle finds nothing even when the slot
// is filled again. The pointer is good only until the next AddBody, which may move the slots.
PhysicsWorld::Slot* PhysicsWorld::Find(BodyId id) {
  if (!id.IsValid() || id.index >= slots_.size()) return nullptr;
  Slot& slot = slots_[id.index];
  return slot.body && slot.generation == id.generation ? &slot : nullptr;
}

const PhysicsWorld::Slot* PhysicsWorld::Find(BodyId id) const {
  // Casts const away only to share the lookup, which changes nothing; the result is const again.
  return const_cast<PhysicsWorld*>(this)->Find(id);
}

bool PhysicsWorld::Contains(BodyId id) const { return Find(id) != nullptr; }

BodyDesc PhysicsWorld::Sanitize(const BodyDesc& in) const {
  BodyDesc d = in;
  const BodyDesc defaults;
  const std::uint64_t user = in.user;
  auto positiveOr = [&](float& value, float fallback, const char* what) {
    if (!(Finite(value) && value > 0.0f)) {
      Report(user, what);
      value = fallback;
    }
  };

  ShapeDesc& s = d.shape;
  switch (s.type) {
    case ShapeType::Box:
    case ShapeType::Cylinder:
      positiveOr(s.halfExtents.x, kFallbackHalfExtent,
                 "half extent x is not a positive number; using 0.5");
      positiveOr(s.halfExtents.y, kFallbackHalfExtent,
                 "half extent y is not a positive number; using 0.5");
      positiveOr(s.halfExtents.z, kFallbackHalfExtent,
                 "half extent z is not a positive number; using 0.5");
      break;
    case ShapeType::Sphere:
    case ShapeType::Capsule:
      positiveOr(s.radius, kFallbackHalfExtent, "radius is not a positive number; using 0.5");
      if (s.type == ShapeType::Capsule && !Finite(s.height)) {
        Report(user, "capsule height is not finite; using a sphere");
        s.height = 0.0f;  // clamped up to the diameter when built
      }
      break;
    case ShapeType::ConvexHull: {
      std::vector<glm::vec3> finite;
      finite.reserve(s.points.size());
      for (const glm::vec3& p : s.points) {
        if (Finite(p)) finite.push_back(p);
      }
      if (finite.size() != s.points.size() || !SpansVolume(finite)) {
        glm::vec3 half = HullHalfExtents(finite);
        half = finite.empty() ? glm::vec3(kFallbackHalfExtent)
                              : glm::max(half, glm::vec3(kMinFallbackHalfExtent));
        Report(user, "convex hull points are too few, flat or not finite; using a box of their "
                     "size");
        s = ShapeDesc::Box(half);
      }
      break;
    }
    case ShapeType::Compound: {
      std::vector<std::vector<glm::vec3>> usable;
      std::vector<glm::vec3> all;
      for (const auto& points : s.hulls) {
        const bool finite = std::all_of(points.begin(), points.end(), [](glm::vec3 p) { return Finite(p); });
        if (finite && SpansVolume(points)) usable.push_back(points);
        for (const glm::vec3& p : points) {
          if (Finite(p)) all.push_back(p);
        }
      }
      if (usable.size() != s.hulls.size()) {
        Report(user, "a compound part is too few, flat or not finite points; it is left out");
      }
      if (usable.empty()) {
        const glm::vec3 half = all.empty() ? glm::vec3(kFallbackHalfExtent)
                                           : glm::max(HullHalfExtents(all), glm::vec3(kMinFallbackHalfExtent));
        s = ShapeDesc::Box(half);
      } else {
        s.hulls = std::move(usable);
      }
      break;
    }
  }

  if (!(Finite(d.mass) && d.mass >= 0.0f)) {
    Report(user, "mass is negative or not finite; using 1");
    d.mass = 1.0f;
  }
  if (!Finite(d.position)) {
    Report(user, "position is not finite; using the origin");
    d.position = glm::vec3(0.0f);
  }
  if (!Finite(d.rotation) || glm::length(d.rotation) < 1e-6f) {
    Report(user, "rotation is not a rotation; using identity");
    d.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  d.rotation = Unit(d.rotation);
  if (!Finite(d.scale)) {
    Report(user, "scale is not finite; using 1");
    d.scale = glm::vec3(1.0f);
  }
  d.scale = glm::max(glm::abs(d.scale), glm::vec3(kMinScale));  // mirroring means nothing here

  auto clampOr = [&](float& value, float lo, float hi, float fallback) {
    value = Finite(value) ? std::clamp(value, lo, hi) : fallback;
  };
  clampOr(d.friction, 0.0f, 1e6f, defaults.friction);
  clampOr(d.rollingFriction, 0.0f, 1e6f, defaults.rollingFriction);
  clampOr(d.restitution, 0.0f, 1.0f, defaults.restitution);
  clampOr(d.linearDamping, 0.0f, 1.0f, defaults.linearDamping);
  clampOr(d.angularDamping, 0.0f, 1.0f, defaults.angularDamping);
  clampOr(d.linearSleepThreshold, 0.0f, 1e6f, defaults.linearSleepThreshold);
  clampOr(d.angularSleepThreshold, 0.0f, 1e6f, defaults.angularSleepThreshold);
  return d;
}

BodyId PhysicsWorld::AddBody(const BodyDesc& in) {
  const BodyDesc desc = Sanitize(in);

  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.shapeDesc = desc.shape;
  slot.scale = desc.scale;
  slot.mass = desc.mass;
  slot.kinematic = desc.kinematic;
  slot.colliderEnabled = desc.colliderEnabled;
  slot.rayTarget = desc.rayTarget;
  slot.inWorld = desc.inWorld;
  slot.user = desc.user;
  slot.shape = MakeShape(slot.shapeDesc, slot.scale);
  ScaleShape(*slot.shape, slot.shapeDesc, slot.scale);

  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, slot.shape.get());
  info.m_startWorldTransform = btTransform(ToBt(desc.rotation), ToBt(desc.position));
  info.m_friction = desc.friction;
  info.m_rollingFriction = desc.rollingFriction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = desc.linearDamping;
  info.m_angularDamping = desc.angularDamping;
  info.m_linearSleepingThreshold = desc.linearSleepThreshold;
  info.m_angularSleepingThreshold = desc.angularSleepThreshold;
  slot.body = std::make_unique<btRigidBody>(info);
  slot.body->setUserIndex(static_cast<int>(index));
  ApplyMotionType(slot);
  if (slot.inWorld) Insert(slot);
  ++liveCount_;
  return BodyId{index, slot.generation};
}

void PhysicsWorld::RemoveBody(BodyId id) {
  Slot* slot = Find(id);
  if (!slot) return;
  // The body has to leave the world before it is freed, and it is freed before the shape it points
  // to.
  if (slot->inWorld) Withdraw(*slot);
  slot->body.reset();
  slot->shape.reset();
  slot->shapeDesc = ShapeDesc{};
  // Makes every handle to this body stale. After the largest value it wraps to 1, because 0 marks
  // an invalid handle.
  slot->generation = slot->generation == UINT32_MAX ? 1 : slot->generation + 1;
  freeSlots_.push_back(id.index);
  --liveCount_;
}

BodyDesc PhysicsWorld::Describe(BodyId id) const {
  const Slot* slot = Find(id);
  if (!slot) return BodyDesc{};
  const btRigidBody& b = *slot->body;
  BodyDesc d;
  d.shape = slot->shapeDesc;
  d.mass = slot->mass;
  d.kinematic = slot->kinematic;
  d.position = ToGlm(b.getWorldTransform().getOrigin());
  d.rotation = ToGlm(b.getWorldTransform().getRotation());
  d.scale = slot->scale;
  d.friction = b.getFriction();
  d.rollingFriction = b.getRollingFriction();
  d.restitution = b.getRestitution();
  d.linearDamping = b.getLinearDamping();
  d.angularDamping = b.getAngularDamping();
  d.linearSleepThreshold = b.getLinearSleepingThreshold();
  d.angularSleepThreshold = b.getAngularSleepingThreshold();
  d.colliderEnabled = slot->colliderEnabled;
  d.rayTarget = slot->rayTarget;
  d.inWorld = slot->inWorld;
  d.user = slot->user;
  return d;
}

void PhysicsWorld::Insert(Slot& slot) {
  int group = btBroadphaseProxy::DefaultFilter;
  int mask = btBroadphaseProxy::AllFilter;
  if (!slot.colliderEnabled) {
    group = 0;  // no pair and no ray test accepts a proxy without a group
    mask = 0;
  } else if (slot.kinematic) {
    group = btBroadphaseProxy::KinematicFilter;
    mask = btBroadphaseProxy::AllFilter ^ kFixedGroups;
  } else if (slot.mass == 0.0f) {
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ kFixedGroups;
  }
  btRigidBody& b = *slot.body;
  world_->addRigidBody(&b, group, mask);  // also hands the world's gravity to a dynamic body
  if (slot.kinematic) {
    b.forceActivationState(DISABLE_DEACTIVATION);  // Bullet only moves awake kinematic bodies
  } else if (slot.IsDynamic()) {
    Rouse(slot);
  }
}

// Waking comes first because removal discards the contact records that WakeTouching searches. The
// inWorld flag is left to the caller, since some callers insert the body again at once.
void PhysicsWorld::Withdraw(Slot& slot) {
  WakeTouching(slot);  // Bullet leaves a pile asleep in mid-air when its support goes
  world_->removeRigidBody(slot.body.get());
}

void PhysicsWorld::WakeTouching(const Slot& slot) {
  const btCollisionObject* self = slot.body.get();
  for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* other = nullptr;
    if (m->getBody0() == self) other = m->getBody1();
    if (m->getBody1() == self) other = m->getBody0();
    if (!other) continue;
    const auto index = static_cast<std::size_t>(other->getUserIndex());
    if (index < slots_.size() && slots_[index].body.get() == other && slots_[index].IsDynamic()) {
      Rouse(slots_[index]);
    } else {
      const_cast<btCollisionObject*>(other)->activate();
    }
  }
}

void PhysicsWorld::Slot::ForgetCalm() {
  calmLinear.setZero();
  calmAngular.setZero();
  calmSeconds = 0.0f;
}

void PhysicsWorld::Rouse(Slot& slot) {
  slot.body->activate(true);
  slot.ForgetCalm();
}

// Lets Bullet put a body to sleep with its island once it has been calm for as long as Bullet
// asks of a still one; Bullet's own test still puts the still ones to sleep.
void PhysicsWorld::TrackCalm(float dt) {
  const float blend = std::min(1.0f, dt / kCalmSeconds);
  for (Slot& slot : slots_) {
    if (!slot.body || !slot.inWorld || !slot.IsDynamic()) continue;
    btRigidBody& b = *slot.body;
    if (b.getActivationState() == ISLAND_SLEEPING) {
      slot.ForgetCalm();  // woken by Bullet (a body joining its island), it starts afresh
      continue;
    }
    const btVector3& linear = b.getLinearVelocity();
    const btVector3& angular = b.getAngularVelocity();
    slot.calmLinear += (linear - slot.calmLinear) * blend;
    slot.calmAngular += (angular - slot.calmAngular) * blend;
    const float lin = b.getLinearSleepingThreshold();
    const float ang = b.getAngularSleepingThreshold();
    const float spikeLin = kCalmSpikeFactor * lin;
    const float spikeAng = kCalmSpikeFactor * ang;
    const bool calm = slot.calmLinear.length2() < lin * lin && slot.calmAngular.length2() < ang * ang &&
                      linear.length2() < spikeLin * spikeLin && angular.length2() < spikeAng * spikeAng;
    slot.calmSeconds = calm ? slot.calmSeconds + dt : 0.0f;
    if (slot.calmSeconds > gDeactivationTime && b.getActivationState() == ACTIVE_TAG) {
      b.setActivationState(WANTS_DEACTIVATION);
    }
  }
}

// Sets mass, inertia, flags and activation for the slot's motion type; the body must be out of
// the world, because Bullet sorts bodies into static and moving ones only when they are added.
void PhysicsWorld::ApplyMotionType(Slot& slot) {
  btRigidBody& b = *slot.body;
  // Clears both motion bits and keeps the other flags, so nothing of the former motion type
  // remains.
  const int flags = b.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  // Any speed is lost here, so a body switched to kinematic and back starts again from rest.
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setInterpolationWorldTransform(b.getWorldTransform());
  b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  if (slot.IsDynamic()) {
    btVector3 inertia(0, 0, 0);
    slot.shape->calculateLocalInertia(slot.mass, inertia);
    b.setMassProps(slot.mass, inertia);
    b.setCollisionFlags(flags);
    // Bullet turns this acceleration into a force using the mass, so the mass must be set first.
    b.setGravity(ToBt(gravity_));
    // Forced, because a plain state change can't replace the DISABLE_DEACTIVATION left by a
    // kinematic phase.
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0.0f);
  } else {
    // Zero mass makes Bullet mark the body static by itself, so the flags are written afterwards;
    // otherwise a kinematic body would carry both bits.
    b.setMassProps(0.0f, btVector3(0, 0, 0));
    if (slot.kinematic) {
      b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      b.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
      b.forceActivationState(ISLAND_SLEEPING);
    }
  }
  b.updateInertiaTensor();
}

void PhysicsWorld::ApplyScale(Slot& slot) {
  btRigidBody& b = *slot.body;
  if (slot.inWorld) {
    WakeTouching(slot);
    // Contacts computed for the old size would push with stale depths.
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(b.getBroadphaseHandle(),
                                                                dispatcher_.get());
  }
  if (BakesScale(slot.shapeDesc.type)) {
    std::unique_ptr<btCollisionShape> shape = MakeShape(slot.shapeDesc, slot.scale);
    b.setCollisionShape(shape.get());
    slot.shape = std::move(shape);
  } else {
    ScaleShape(*slot.shape, slot.shapeDesc, slot.scale);
  }
  if (slot.IsDynamic()) {
    btVector3 inertia(0, 0, 0);
    slot.shape->calculateLocalInertia(slot.mass, inertia);
    b.setMassProps(slot.mass, inertia);
    b.updateInertiaTensor();
    Rouse(slot);
  }
  if (slot.inWorld) world_->updateSingleAabb(&b);
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  if (!Finite(gravity)) {
    Report(0, "gravity is not finite; kept the old one");
    return;
  }
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  // Bullet only updates bodies that are awake and in the world.
  for (Slot& slot : slots_) {
    if (!slot.body || !slot.IsDynamic()) continue;
    slot.body->setGravity(ToBt(gravity));
    Rouse(slot);
  }
}

// Pose and velocity stay with the body while it is out, so a dynamic body carries on at its old
// speed when it returns.
void PhysicsWorld::SetInWorld(BodyId id, bool inWorld) {
  Slot* slot = Find(id);
  if (!slot || slot->inWorld == inWorld) return;
  if (inWorld) {
    slot->inWorld = true;
    Insert(*slot);
  } else {
    Withdraw(*slot);
    slot->inWorld = false;
  }
}

bool PhysicsWorld::IsInWorld(BodyId id) const {
  const Slot* slot = Find(id);
  return slot && slot->inWorld;
}

// Leaves and re-enters the world around the change, as ApplyMotionType requires. A body with mass
// 0 becomes static again when kinematic is switched off.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Slot* slot = Find(id);
  if (!slot || slot->kinematic == kinematic) return;
  if (slot->inWorld) Withdraw(*slot);
  slot->kinematic = kinematic;
  ApplyMotionType(*slot);
  if (slot->inWorld) Insert(*slot);
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
  const Slot* slot = Find(id);
  return slot && slot->kinematic;
}

void PhysicsWorld::SetColliderEnabled(BodyId id, bool enabled) {
  Slot* slot = Find(id);
  if (!slot || slot->colliderEnabled == enabled) return;
  // Re-adding is how Bullet takes a new filter: it drops the body's old pairs on the way.
  if (slot->inWorld) Withdraw(*slot);
  // Insert reads this flag to choose the filter, so it changes between the two calls.
  slot->colliderEnabled = enabled;
  if (slot->inWorld) Insert(*slot);
}

bool PhysicsWorld::IsColliderEnabled(BodyId id) const {
  const Slot* slot = Find(id);
  return slot && slot->colliderEnabled;
}

void PhysicsWorld::SetTransform(BodyId id, glm::vec3 position, glm::quat rotation) {
  Slot* slot = Find(id);
  if (!slot) return;
  if (!Finite(position) || !Finite(rotation) || glm::length(rotation) < 1e-6f) {
    Report(slot->user, "transform is not finite; kept the old one");
    return;
  }
  // A scene that writes back what it just read must not keep a resting pile awake.
  const BodyTransform now = GetTransform(id);
  if (now.position == position && now.rotation == rotation) return;
  btRigidBody& b = *slot->body;
  const btTransform t(ToBt(Unit(rotation)), ToBt(position));
  if (slot->inWorld) WakeTouching(*slot);
  b.setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the last step's transform: a teleport
  // must not turn into a kick.
  b.setInterpolationWorldTransform(t);
  if (slot->IsDynamic()) Rouse(*slot);
  if (slot->inWorld) world_->updateSingleAabb(&b);
}

// Answers for sleeping, static and withdrawn bodies too, unlike MovingTransform.
BodyTransform PhysicsWorld::GetTransform(BodyId id) const {
  const Slot* slot = Find(id);
  if (!slot) return BodyTransform{};
  const btTransform& t = slot->body->getWorldTransform();
  return BodyTransform{ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}

void PhysicsWorld::SetScale(BodyId id, glm::vec3 scale) {
  Slot* slot = Find(id);
  if (!slot) return;
  if (!Finite(scale)) {
    Report(slot->user, "scale is not finite; kept the old one");
    return;
  }
  scale = glm::max(glm::abs(scale), glm::vec3(kMinScale));
  // Compared after the clean-up, so (-1, 1, 1) on a body of scale 1 changes nothing and wakes
  // nobody.
  if (scale == slot->scale) return;
  slot->scale = scale;
  ApplyScale(*slot);
}

glm::vec3 PhysicsWorld::Scale(BodyId id) const {
  const Slot* slot = Find(id);
  return slot ? slot->scale : glm::vec3(1.0f);
}

void PhysicsWorld::ApplyImpulse(BodyId id, glm::vec3 impulse) {
  Slot* slot = Find(id);
  if (!slot || !slot->IsDynamic() || !slot->inWorld) return;
  if (!Finite(impulse)) {
    Report(slot->user, "impulse is not finite; ignored");
    return;
  }
  Rouse(*slot);
  slot->body->applyCentralImpulse(ToBt(impulse));
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
  Slot* slot = Find(id);
  if (!slot || !slot->IsDynamic()) return;
  if (!Finite(velocity)) {
    Report(slot->user, "velocity is not finite; ignored");
    return;
  }
  slot->body->setLinearVelocity(ToBt(velocity));
  if (slot->inWorld) Rouse(*slot);
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
  const Slot* slot = Find(id);
  return slot ? ToGlm(slot->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
  Slot* slot = Find(id);
  if (!slot || !slot->IsDynamic()) return;
  if (!Finite(velocity)) {
    Report(slot->user, "angular velocity is not finite; ignored");
    return;
  }
  slot->body->setAngularVelocity(ToBt(velocity));
  if (slot->inWorld) Rouse(*slot);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const Slot* slot = Find(id);
  return slot ? ToGlm(slot->body->getAngularVelocity()) : glm::vec3(0.0f);
}

float PhysicsWorld::Mass(BodyId id) const {
  const Slot* slot = Find(id);
  return slot ? slot->mass : 0.0f;
}

// Static bodies always count as sleeping and kinematic ones never do; a stale handle gives false.
bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Slot* slot = Find(id);
  if (!slot || slot->kinematic) return false;
  return !slot->IsDynamic() || !slot->body->isActive();
}

// Gives a pose only for awake dynamic bodies in the world. PhysicsSystem::Step relies on this to
// leave resting and code-driven objects unwritten.
std::optional<BodyTransform> PhysicsWorld::MovingTransform(BodyId id) const {
  const Slot* slot = Find(id);
  if (!slot || !slot->inWorld || !slot->IsDynamic() || !slot->body->isActive()) return std::nullopt;
  const btTransform& t = slot->body->getWorldTransform();
  return BodyTransform{ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}

void PhysicsWorld::Wake(BodyId id) {
  Slot* slot = Find(id);
  if (slot && slot->IsDynamic()) Rouse(*slot);
}

std::uint64_t PhysicsWorld::User(BodyId id) const {
  const Slot* slot = Find(id);
  return slot ? slot->user : 0;
}

void PhysicsWorld::Step(float dt) {
  if (!Finite(dt)) {
    Report(0, "step length is not finite; no step");
    return;
  }
  if (dt <= 0.0f) return;
  // No sub-steps: Bullet then takes dt itself as the one fixed step.
  world_->stepSimulation(dt, 0, dt);
  TrackCalm(dt);
}

// Returns the nearest ray target within maxDistance, or nothing for bad input or a miss. The
// direction need not be unit length.
std::optional<RayHit> PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 direction,
                                            float maxDistance) const {
  if (!Finite(origin) || !Finite(direction) || !Finite(maxDistance) || maxDistance <= 0.0f) {
    return std::nullopt;
  }
  const float length = glm::length(direction);
  if (length < 1e-12f) return std::nullopt;
  const btVector3 from = ToBt(origin);
  // Dividing by the length makes the ray exactly maxDistance long: direction (0, 0, 2) with
  // distance 10 is multiplied by 5 and ends 10 units away.
  const btVector3 to = ToBt(origin + direction * (maxDistance / length));
  // Bodies that are not ray targets (invisible walls) let the ray pass on to what lies behind.
  struct TargetsOnly : btCollisionWorld::ClosestRayResultCallback {
    TargetsOnly(const btVector3& a, const btVector3& b, const std::vector<Slot>& slots)
        : ClosestRayResultCallback(a, b), slots(slots) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      // The base test comes first and turns away colliders that are switched off, since their
      // filter group is 0.
      if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto index = static_cast<std::size_t>(object->getUserIndex());
      // The bounds check also covers an object with no user index: Bullet's -1 becomes a huge
      // number and counts as a target.
      return index >= slots.size() || slots[index].rayTarget;
    }
    const std::vector<Slot>& slots;
  };
  TargetsOnly result(from, to, slots_);
  world_->rayTest(from, to, result);
  if (!result.hasHit()) return std::nullopt;

  const auto index = static_cast<std::uint32_t>(result.m_collisionObject->getUserIndex());
  const Slot& slot = slots_[index];
  RayHit hit;
  // Built with the slot's current generation, so the handle is valid when returned.
  hit.body = BodyId{index, slot.generation};
  hit.point = ToGlm(result.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(result.m_hitNormalWorld));
  // The fraction runs along a ray of length maxDistance, so 0.25 of 1000 is a distance of 250.
  hit.distance = result.m_closestHitFraction * maxDistance;
  hit.user = slot.user;
  return hit;
}

}  // namespace engine
