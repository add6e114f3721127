/*
 * Each BodyDesc becomes a Bullet shape and rigid body, which are then stepped directly, with no
 * layer between the caller and Bullet. Add builds the shape, sets mass, flags and filters, and
 * only then hands the body to the world; the index it returns is what SetMotion takes. The world
 * holds raw pointers while bodies_ owns the bodies and shapes, so teardown has an order to keep.
 * Step advances the simulation, and the counting and position calls read the dynamic bodies back.
 */
#include "bench/BareWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

namespace bench {
namespace {

// PhysicsWorld's margins: inside a box, a thin skin outside a hull, both shrinking on tiny shapes.
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;
// AllFilter has every bit set, so XOR with this clears these two bits: static and kinematic bodies
// make no pairs with each other.
constexpr int kFixedGroups = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }

float MinComponent(glm::vec3 v) { return std::min(v.x, std::min(v.y, v.z)); }

// A compound does not own its parts; this one does.
class OwningCompound : public btCompoundShape {
 public:
  OwningCompound() : btCompoundShape(true) {}
  // Runs before parts_ is destroyed, so the compound drops its raw child pointers while the hulls
  // still exist.
  ~OwningCompound() override {
    while (getNumChildShapes() > 0) removeChildShapeByIndex(getNumChildShapes() - 1);
  }
  // The part needs its margin already set, because addChildShape caches the child's margin and
  // bounds.
  void Add(std::unique_ptr<btConvexHullShape> part) {
    btTransform identity;
    identity.setIdentity();
    addChildShape(identity, part.get());
    parts_.push_back(std::move(part));
  }

 private:
  std::vector<std::unique_ptr<btConvexHullShape>> parts_;
};

std::unique_ptr<btCollisionShape> MakeShape(const engine::ShapeDesc& desc, glm::vec3 scale) {
  float margin = 0.0f;
  std::unique_ptr<btCollisionShape> shape;
  if (desc.type == engine::ShapeType::Box) {
    shape = std::make_unique<btBoxShape>(ToBt(desc.halfExtents));
    // The margin is judged on the scaled size: a smallest half extent of 0.1 gives 0.02, while
    // from 0.2 upwards the 0.04 cap holds.
    margin = std::min(kBoxMargin, 0.2f * MinComponent(desc.halfExtents * scale));
  } else if (desc.type == engine::ShapeType::ConvexHull && !desc.points.empty()) {
    auto hull = std::make_unique<btConvexHullShape>();
    glm::vec3 lo = desc.points[0], hi = desc.points[0];
    for (const glm::vec3& p : desc.points) {
      // False puts off the bounds update, which would otherwise run for every point;
      // recalcLocalAabb does it once after the loop.
      hull->addPoint(ToBt(p), false);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    margin = std::min(kHullMargin, 0.2f * MinComponent((hi - lo) * 0.5f * scale));
    shape = std::move(hull);
  } else if (desc.type == engine::ShapeType::Compound && !desc.hulls.empty()) {
    // Concave things: one hull a part, each with its own skin; the compound carries the scale.
    auto compound = std::make_unique<OwningCompound>();
    for (const auto& points : desc.hulls) {
      auto hull = std::make_unique<btConvexHullShape>();
      glm::vec3 lo = points[0], hi = points[0];
      for (const glm::vec3& p : points) {
        hull->addPoint(ToBt(p), false);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      hull->setMargin(std::min(kHullMargin, 0.2f * MinComponent((hi - lo) * 0.5f * scale)));
      compound->Add(std::move(hull));
    }
    // Scaling reaches only children already added, so it follows the loop. The early return leaves
    // the compound's own margin at Bullet's default.
    compound->setLocalScaling(ToBt(scale));
    return compound;
  } else {
    std::fprintf(stderr, "BareWorld: only box, convex hull and compound shapes are supported\n");
    std::abort();
  }
  shape->setMargin(margin);
  shape->setLocalScaling(ToBt(scale));  // after the margin: a hull's cached bounds include it
  return shape;
}

}  // namespace

BareWorld::BareWorld(glm::vec3 gravity)
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
  world_->setGravity(ToBt(gravity));
  world_->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;  // as PhysicsWorld: overlaps by position alone
}

// Members die in reverse order, bodies_ before world_, so the bodies must leave the world here or
// it would hold dangling pointers.
BareWorld::~BareWorld() {
  for (Body& b : bodies_) world_->removeRigidBody(b.body.get());
}

int BareWorld::Add(const engine::BodyDesc& d) {
  if (!d.inWorld) return -1;
  Body b;
  b.shape = MakeShape(d.shape, d.scale);
  // Kinematic wins over mass: a kinematic body of mass 1 is not dynamic, and a plain body of mass
  // 0 is static.
  b.dynamic = !d.kinematic && d.mass > 0.0f;

  // A rotation read back from a world may be a hair off unit; PhysicsWorld renormalises those.
  glm::quat rotation = d.rotation;
  const float length = glm::length(rotation);
  // Rotations within the tolerance pass through untouched, since dividing could change their last
  // bits and spoil a bit-for-bit comparison.
  if (std::fabs(length - 1.0f) > 1e-6f) rotation = rotation / length;

  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.get());
  info.m_startWorldTransform = btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w),
                                           ToBt(d.position));
  info.m_friction = d.friction;
  info.m_rollingFriction = d.rollingFriction;
  info.m_restitution = d.restitution;
  info.m_linearDamping = d.linearDamping;
  info.m_angularDamping = d.angularDamping;
  info.m_linearSleepingThreshold = d.linearSleepThreshold;
  info.m_angularSleepingThreshold = d.angularSleepThreshold;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;

  int group = btBroadphaseProxy::DefaultFilter;
  int mask = btBroadphaseProxy::AllFilter;
  if (b.dynamic) {
    btVector3 inertia(0, 0, 0);
    b.shape->calculateLocalInertia(d.mass, inertia);
    // Built with mass 0, the body starts out flagged static; a positive mass clears that flag,
    // which addRigidBody checks before applying gravity.
    body.setMassProps(d.mass, inertia);
    body.forceActivationState(ACTIVE_TAG);
  } else if (d.kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
    group = btBroadphaseProxy::KinematicFilter;
    mask = btBroadphaseProxy::AllFilter ^ kFixedGroups;
  } else {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    body.forceActivationState(ISLAND_SLEEPING);
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ kFixedGroups;
  }
  // Setting the mass changes only the local inertia; this brings the world-space tensor in line
  // with the start rotation.
  body.updateInertiaTensor();
  // With no group or mask bits the body passes no pair filter, yet a dynamic one still falls.
  if (!d.colliderEnabled) group = mask = 0;
  world_->addRigidBody(&body, group, mask);
  if (b.dynamic) body.activate(true);
  // The move transfers ownership only, so the address given to the world stays valid even when the
  // vector grows.
  bodies_.push_back(std::move(b));
  return static_cast<int>(bodies_.size()) - 1;
}

void BareWorld::SetMotion(int index, glm::vec3 linearVelocity, glm::vec3 angularVelocity, bool asleep) {
  if (index < 0 || index >= static_cast<int>(bodies_.size()) || !bodies_[index].dynamic) return;
  btRigidBody& body = *bodies_[index].body;
  if (asleep) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
  } else {
    body.setLinearVelocity(ToBt(linearVelocity));
    body.setAngularVelocity(ToBt(angularVelocity));
    body.activate(true);
  }
}

// Zero substeps selects Bullet's variable mode: one step of exactly dt, with no leftover time
// carried over.
void BareWorld::Step(float dt) { world_->stepSimulation(dt, 0, dt); }

int BareWorld::DynamicCount() const {
  return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(), [](const Body& b) { return b.dynamic; }));
}

// A body that merely wants to deactivate still counts as awake.
int BareWorld::Asleep() const {
  return static_cast<int>(std::count_if(bodies_.begin(), bodies_.end(),
                                        [](const Body& b) { return b.dynamic && !b.body->isActive(); }));
}

int BareWorld::ContactManifolds() const { return dispatcher_->getNumManifolds(); }

// Static and kinematic bodies are left out, so 5 arena boxes and 120 heap bodies give 360 floats.
std::vector<float> BareWorld::Positions() const {
  std::vector<float> out;
  for (const Body& b : bodies_) {
    if (!b.dynamic) continue;
    const btVector3& p = b.body->getWorldTransform().getOrigin();
    out.insert(out.end(), {p.x(), p.y(), p.z()});
  }
  return out;
}

}  // namespace bench
