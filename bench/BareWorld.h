// A Bullet world set up by hand, the yardstick the benchmarks hold our physics against. Its
// bodies get exactly the settings engine::PhysicsWorld gives the same BodyDesc (shape, margin,
// scale, filters, sleep thresholds), so what differs between the two is only our wrapper.
// It must never call into engine::PhysicsWorld: it would then measure itself.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/BodyDesc.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace bench {

class BareWorld {
 public:
  explicit BareWorld(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});
  ~BareWorld();
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  // Box and convex hull shapes only (all the benchmarks use); a body out of the world is skipped.
  // Returns the body's index for SetMotion, or -1 when skipped.
  int Add(const engine::BodyDesc& desc);
  // Gives a dynamic body the motion of a body in a running world, so a copy carries on from there;
  // an asleep body is put to sleep at rest.
  void SetMotion(int index, glm::vec3 linearVelocity, glm::vec3 angularVelocity, bool asleep);

  void Step(float dt);

  int DynamicCount() const;
  int Asleep() const;
  // Contact manifolds Bullet keeps: one per pair of overlapping bounds it has examined, kept
  // while the pair sleeps.
  int ContactManifolds() const;
  // x, y, z of every dynamic body, in the order they were added.
  std::vector<float> Positions() const;

 private:
  struct Body {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    bool dynamic = false;
  };

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Body> bodies_;
};

}  // namespace bench
