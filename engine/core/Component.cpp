/*
 * Gives components access to their scene and engine through the owning object, and forwards
 * enabling to the scene and routines to the engine's scheduler.
 */
#include "engine/core/Component.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

SceneObject& Component::Object() const {
  TK_ASSERT(object_, "component is not attached to an object");
  return *object_;
}

Scene& Component::GetScene() const { return Object().GetScene(); }

Engine& Component::GetEngine() const { return GetScene().GetEngine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation or after destruction only the flag changes; the scene is not told.
  if (!created_ || destroyed_) return;
  Scene& scene = GetScene();
  if (enabled) {
    if (Object().ActiveInHierarchy()) scene.TurnOn(*this);
  } else {
    scene.TurnOff(*this);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  Engine& engine = GetEngine();
  // The owner is the object's lifeline, so ResumeDue drops the routine once the object is gone.
  return engine.Routines().Start(std::move(routine), Object().Handle().Life(), engine.GetTime());
}

void Component::StopRoutine(RoutineId id) { GetEngine().Routines().Stop(id); }

void Component::Invoke(std::function<void()> fn, float seconds, Clock clock) {
  StartRoutine(DelayedCall(std::move(fn), seconds, clock));
}

}  // namespace engine
