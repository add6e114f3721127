// The rigid-body world: bodies with one convex collider each, gravity, fixed steps and ray casts,
// all done by Bullet. Knows nothing of scene objects: the caller maps its objects to BodyIds.
// Never sub-steps or interpolates on its own (one Step is one deterministic step), and never
// crashes on a stale id or bad numbers: those are logged or ignored, with a safe default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/BodyId.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionShape;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Log;

struct BodyTransform {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct RayHit {
  BodyId body;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  std::uint64_t user = 0;
};

class PhysicsWorld {
 public:
  static constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  // Bad content (a degenerate hull, a negative radius, non-finite numbers) is reported to `log`,
  // or to standard error when there is none.
  explicit PhysicsWorld(Log* log = nullptr);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void SetGravity(glm::vec3 gravity);  // acts on every dynamic body at once, asleep or not
  glm::vec3 Gravity() const { return gravity_; }

  BodyId AddBody(const BodyDesc& desc);
  void RemoveBody(BodyId id);  // bodies resting on it wake up and fall
  bool Contains(BodyId id) const;
  std::size_t BodyCount() const { return liveCount_; }
  // The body as it is now (transform, scale, flags), ready to pass to AddBody for a copy.
  // Velocities are not part of it. A stale id gives a default BodyDesc.
  BodyDesc Describe(BodyId id) const;

  // Out of the world a body is frozen: no motion, no contacts, no ray hits, no impulses.
  // Its transform, velocities and flags are kept and it carries on from them when put back.
  void SetInWorld(BodyId id, bool inWorld);
  bool IsInWorld(BodyId id) const;

  // Kinematic: no gravity, no impulses, moved only by SetTransform. Switching back makes a body
  // with mass dynamic again at rest, with gravity acting from the next step; a body of mass 0
  // goes back to static.
  void SetKinematic(BodyId id, bool kinematic);
  bool IsKinematic(BodyId id) const;

  // A switched-off collider touches nothing and is invisible to ray casts; the body still moves
  // (a dynamic body with its collider off falls through everything).
  void SetColliderEnabled(BodyId id, bool enabled);
  bool IsColliderEnabled(BodyId id) const;

  // Teleports: velocities are kept for dynamic bodies, and a kinematic body gains none.
  // Wakes the body and what touches it, unless the transform is exactly GetTransform's.
  void SetTransform(BodyId id, glm::vec3 position, glm::quat rotation);
  BodyTransform GetTransform(BodyId id) const;
  void SetScale(BodyId id, glm::vec3 scale);  // mass stays, inertia follows the new size
  glm::vec3 Scale(BodyId id) const;

  // An instant change of momentum through the centre of mass: velocity changes by impulse / mass.
  // Ignored by static and kinematic bodies and by bodies out of the world.
  void ApplyImpulse(BodyId id, glm::vec3 impulse);
  void SetLinearVelocity(BodyId id, glm::vec3 velocity);
  glm::vec3 LinearVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, glm::vec3 velocity);
  glm::vec3 AngularVelocity(BodyId id) const;
  float Mass(BodyId id) const;  // 0 for static bodies; the dynamic mass for kinematic ones
  bool IsSleeping(BodyId id) const;
  // The pose of a body that physics is moving now (dynamic, in the world, awake), else nothing.
  std::optional<BodyTransform> MovingTransform(BodyId id) const;
  void Wake(BodyId id);
  std::uint64_t User(BodyId id) const;

  // Exactly one step of dt seconds; dt <= 0 does nothing.
  void Step(float dt);

  // The closest enabled collider along the ray within maxDistance; direction need not be unit.
  std::optional<RayHit> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance) const;

 private:
  struct Slot;

  Slot* Find(BodyId id);
  const Slot* Find(BodyId id) const;
  void Report(std::uint64_t user, const char* what) const;
  BodyDesc Sanitize(const BodyDesc& desc) const;
  void Insert(Slot& slot);
  void Withdraw(Slot& slot);
  void WakeTouching(const Slot& slot);
  void Rouse(Slot& slot);  // wakes the body and starts its calm time afresh
  void TrackCalm(float dt);
  void ApplyScale(Slot& slot);
  void ApplyMotionType(Slot& slot);

  Log* log_ = nullptr;
  glm::vec3 gravity_ = kDefaultGravity;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveCount_ = 0;
};

}  // namespace engine
