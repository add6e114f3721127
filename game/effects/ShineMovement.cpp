#include "game/effects/ShineMovement.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"

void ShineMovement::OnFrame() {
  engine::SceneObject& glint = Object();
  const float step = speed * GetEngine().GetTime().Delta(engine::Clock::Real);
  glint.SetPosition(glint.Position() + glint.Rotation() * glm::vec3(step, 0.f, 0.f));
  // Every frame past the end starts another return: the glint lingers at the start for about one
  // more wait before it sweeps again.
  if (endPos && glint.Position().x > endPos->Position().x) StartRoutine(DelayShining());
}

engine::Routine ShineMovement::DelayShining() {
  co_await engine::WaitRealSeconds(timeBetweenEachShine);
  if (startPos) Object().SetPosition(startPos->Position());
}
