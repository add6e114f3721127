// Tweens: move an object to a world position over a duration, eased, on one clock.
// Several tweens on one object all run; the one started last writes last. A tween whose object
// is gone is dropped. The starting point is the object's world position when the tween starts.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ObjectRef.h"
#include "engine/core/Time.h"

namespace engine {

enum class Ease { Linear, OutQuad };

float ApplyEase(Ease ease, float t);

class TweenRunner {
 public:
  // Out-quad unless told otherwise; the clock is always named. The first step is taken in the
  // frame the tween is started, so a move restarted every frame still eases towards its target.
  void MoveTo(const ObjectRef& target, glm::vec3 worldTarget, float duration, Clock clock,
              Ease ease = Ease::OutQuad);
  void Advance(const Time& time);
  void DropUnless(const std::function<bool(const Lifeline*)>& keep);
  void DropAll();
  size_t Count() const { return tweens_.size(); }

 private:
  struct Tween {
    ObjectRef target;
    glm::vec3 from;
    glm::vec3 to;
    float duration;
    float elapsed;
    Ease ease;
    Clock clock;
  };
  std::vector<Tween> tweens_;  // in start order
};

}  // namespace engine
