/*
 * Moves objects along recorded start and end points, each by its own clock's frame step. Advance
 * marks finished or orphaned tweens with a negative duration and erases them after the loop.
 */
#include "engine/core/Tweens.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

float ApplyEase(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    // Fast at first, then slowing: t = 0.5 gives 0.75.
    case Ease::OutQuad: return t * (2.f - t);
  }
  return t;
}

void TweenRunner::MoveTo(const ObjectRef& target, glm::vec3 worldTarget, float duration, Clock clock, Ease ease) {
  if (!target) return;
  tweens_.push_back(Tween{target, target->Position(), worldTarget, duration, 0.f, ease, clock});
}

void TweenRunner::Advance(const Time& time) {
  for (Tween& t : tweens_) {
    SceneObject* object = t.target.Get();
    if (!object) {
      t.duration = -1.f;  // mark for removal
      continue;
    }
    t.elapsed += time.Delta(t.clock);
    // Same tolerance as routine waits: a 0.2 s move ends on the 12th frame, not the 13th.
    const bool done = t.elapsed + 1e-5f >= t.duration;
    // The last step writes the target itself, free of rounding. A duration of 0 is done on its
    // first step, so the division is not reached.
    object->SetPosition(done ? t.to : t.from + (t.to - t.from) * ApplyEase(t.ease, t.elapsed / t.duration));
    if (done) t.duration = -1.f;
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.duration < 0.f; });
}

void TweenRunner::DropUnless(const std::function<bool(const Lifeline*)>& keep) {
  std::erase_if(tweens_, [&](const Tween& t) { return !keep(t.target.Life().get()); });
}

void TweenRunner::DropAll() { tweens_.clear(); }

}  // namespace engine
