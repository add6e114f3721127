/*
 * Ties scene objects to bodies in the physics world and advances them in fixed steps. Records sit
 * in creation order, and a map from each object's lifeline to its record's position finds them, so
 * attaching, detaching and clearing must change both together. A step pushes changed poses and
 * scales into the world, simulates, then copies moving poses back; the version kept in each record
 * tells outside moves from the system's own writes.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {
// A long stall is not replayed as a burst of steps.
constexpr int kMaxStepsPerFrame = 5;
}  // namespace

PhysicsSystem::PhysicsSystem(Log* log) : world_(log) {}

void PhysicsSystem::Advance(float scaledDelta) {
  accumulator_ += scaledDelta;
  int steps = 0;
  // Same tolerance as the clocks: three frames of 1/60 s make two and a half steps, not two.
  while (accumulator_ + 1e-6f >= kFixedStep && steps < kMaxStepsPerFrame) {
    // May go just below zero because of the tolerance; the next frame makes up for it.
    accumulator_ -= kFixedStep;
    Step();
    ++steps;
  }
  // A 0.5 s frame runs five steps (0.1 s) and drops the other 0.4 s; a remainder of up to one step
  // is kept.
  if (steps == kMaxStepsPerFrame && accumulator_ > kFixedStep) accumulator_ = 0.f;
}

void PhysicsSystem::Step() {
  for (Record& r : records_) {
    SceneObject* object = r.object.Get();
    if (!object) continue;
    if (object->TransformVersion() != r.seenVersion) {
      world_.SetTransform(r.body, object->Position(), object->Rotation());
      r.seenVersion = object->TransformVersion();
    }
    const glm::vec3 scale = object->LossyScale();
    if (scale != r.seenScale) {
      world_.SetScale(r.body, scale);
      r.seenScale = scale;
    }
  }
  world_.Step(kFixedStep);
  for (Record& r : records_) {
    SceneObject* object = r.object.Get();
    if (!object) continue;
    // Empty for static, kinematic, sleeping or withdrawn bodies, so their objects are left alone.
    const std::optional<BodyTransform> t = world_.MovingTransform(r.body);
    if (!t) continue;
    object->SetPosition(t->position);
    object->SetRotation(t->rotation);
    // Must follow both setters, or the next step would take this write for an outside move.
    r.seenVersion = object->TransformVersion();
  }
}

ObjectRef PhysicsSystem::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance) const {
  const std::optional<RayHit> hit = world_.RayCast(origin, direction, maxDistance);
  if (!hit) return {};
  // Matched by body handle, since Describe leaves the user id at 0.
  for (const Record& r : records_)
    if (r.body == hit->body) return r.object;
  return {};
}

BodyDesc PhysicsSystem::Describe(SceneObject& object) const {
  BodyDesc desc;
  const Collider* collider = object.GetComponent<Collider>();
  const RigidBody* body = object.GetComponent<RigidBody>();
  if (collider) {
    desc.shape = collider->shape;
    desc.friction = collider->friction;
    desc.rollingFriction = collider->rollingFriction;
    desc.restitution = collider->restitution;
    desc.rayTarget = collider->rayTarget;
  }
  // Without a collider the body still exists, with the default shape and no contacts.
  desc.colliderEnabled = collider && collider->Enabled();
  desc.mass = body ? body->mass : 0.f;
  desc.kinematic = body && body->IsKinematic();
  if (body) {
    desc.linearDamping = body->linearDamping;
    desc.angularDamping = body->angularDamping;
  }
  desc.position = object.Position();
  desc.rotation = object.Rotation();
  desc.scale = object.LossyScale();
  desc.inWorld = object.ActiveInHierarchy();
  return desc;
}

BodyId PhysicsSystem::Attach(SceneObject& object) {
  const Lifeline* key = object.Handle().Life().get();
  // Attaching again returns the existing body as it is; component settings are not read again.
  if (auto it = index_.find(key); it != index_.end()) return records_[it->second].body;
  Record r;
  r.object = object.Handle();
  r.body = world_.AddBody(Describe(object));
  r.seenVersion = object.TransformVersion();
  r.seenScale = object.LossyScale();
  index_[key] = records_.size();
  records_.push_back(std::move(r));
  return records_.back().body;
}

void PhysicsSystem::Detach(SceneObject& object) {
  const Lifeline* key = object.Handle().Life().get();
  auto it = index_.find(key);
  if (it == index_.end()) return;
  // Copied out because erasing the map entry invalidates the iterator.
  const size_t at = it->second;
  world_.RemoveBody(records_[at].body);
  index_.erase(it);
  // Keep creation order: steps and ray casts must not depend on removals elsewhere.
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
  // Removing record 1 of 0..3 turns positions 2 and 3 into 1 and 2.
  for (auto& [life, i] : index_)
    if (i > at) --i;
}

BodyId PhysicsSystem::BodyOf(const SceneObject& object) const {
  auto it = index_.find(object.Handle().Life().get());
  return it == index_.end() ? BodyId{} : records_[it->second].body;
}

void PhysicsSystem::Clear() {
  for (Record& r : records_) world_.RemoveBody(r.body);
  records_.clear();
  index_.clear();
  // Leftover time must not reach the next set of objects.
  accumulator_ = 0.f;
}

}  // namespace engine
