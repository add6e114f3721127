// A particle effect on a scene object: a burst that plays once when the object comes to life
// (a merge's explosion), or a stream while the object is active (the shuffle's wind). Particles
// move in the engine's real time and are plain data the front end draws. Its randomness is its
// own, so an effect never changes what the game's random source draws next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class ParticleEmitter : public ComponentOf<ParticleEmitter> {
 public:
  struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    glm::vec4 colour{1.f};
    float size = 0.1f;
    float age = 0.f;
    float life = 1.f;
  };

  // Burst: this many particles at once. Stream: this many a second.
  int count = 24;
  bool stream = false;
  float speedMin = 2.f;
  float speedMax = 5.f;
  // Velocities are drawn around this direction; a spread of 1 is every direction.
  glm::vec3 direction{0.f, 1.f, 0.f};
  float spread = 1.f;
  glm::vec3 gravity{0.f, -6.f, 0.f};
  float lifeMin = 0.4f;
  float lifeMax = 0.8f;
  float size = 0.25f;
  glm::vec4 colourA{1.f, 0.85f, 0.3f, 1.f};
  glm::vec4 colourB{1.f, 0.45f, 0.8f, 1.f};
  // Emitted around the object within this box.
  glm::vec3 extent{0.f};
  // Destroys the object once a burst has faded.
  bool destroyWhenDone = true;
  bool additive = true;
  // The picture of one particle, by sprite name, as images name theirs.
  std::string sprite = "spark";

  const std::vector<Particle>& Particles() const { return particles_; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void Emit(int n);
  float Next();  // uniform 0..1

  std::vector<Particle> particles_;
  float pending_ = 0.f;
  uint64_t state_ = 0;
};

}  // namespace engine
