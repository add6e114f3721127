#include "game/screens/HowToMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"

void HowToMotion::OnEnable() {
  // Each showing of the page starts the movement from its beginning.
  clock_ = 0.f;
  Place();
}

void HowToMotion::OnFrame() {
  clock_ += GetEngine().GetTime().Delta(engine::Clock::Real);
  Place();
}

void HowToMotion::Place() {
  const float round = std::max(seconds, 1e-3f) + std::max(rest, 0.f);
  const float u = std::min(std::fmod(clock_, round) / std::max(seconds, 1e-3f), 1.f);
  const float eased = 1.f - (1.f - u) * (1.f - u);  // out-quad, as the game's own flights
  glm::vec3 at = glm::mix(from, to, eased);
  at.y += 4.f * height * eased * (1.f - eased);
  Object().SetLocalPosition(at);
  Object().SetLocalScale(fromScale + (toScale - fromScale) * eased);
}
