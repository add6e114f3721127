// A how-to picture's one movement, played over and over in real time (the pages can be read while
// the game is paused): its object travels from `from` to `to` (local positions) along an arc of
// `height`, growing or shrinking from `fromScale` to `toScale`, then rests at the end before the
// next round. Moves nothing but its own object.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class HowToMotion : public engine::ComponentOf<HowToMotion> {
 public:
  glm::vec3 from{0.f};
  glm::vec3 to{0.f};
  float height = 0.f;
  float fromScale = 1.f;
  float toScale = 1.f;
  float seconds = 1.f;  // the travel
  float rest = 0.8f;    // held at the end

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  void Place();
  float clock_ = 0.f;
};
