/*
 * Simulates the particles of one effect. OnStart seeds the generator and fires the burst; OnFrame
 * then ages and moves the particles, drops the expired ones and, for a stream, emits new ones
 * last, so they begin their first frame unmoved.
 */
#include "engine/view/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {
// Raised at each start, so that emitters get different seeds and do not play identical bursts.
uint64_t emitterSerial = 0;
}  // namespace

float ParticleEmitter::Next() {
  // splitmix64: tiny, and independent of the game's generator.
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1 << 24);
}

void ParticleEmitter::OnStart() {
  state_ = 0x5eedull + ++emitterSerial;
  if (!stream) Emit(count);
}

void ParticleEmitter::Emit(int n) {
  const glm::vec3 origin = Object().Position();
  const glm::vec3 axis = glm::length(direction) > 0.f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.position = origin + (glm::vec3(Next(), Next(), Next()) * 2.f - 1.f) * extent;
    glm::vec3 random(Next() * 2.f - 1.f, Next() * 2.f - 1.f, Next() * 2.f - 1.f);
    if (glm::length(random) < 1e-3f) random = axis;
    // The tiny offset keeps normalize from a zero vector when the random direction is exactly
    // opposite the axis at a spread of 0.5.
    const glm::vec3 heading = glm::normalize(glm::mix(axis, glm::normalize(random), std::clamp(spread, 0.f, 1.f)) + 1e-6f);
    p.velocity = heading * (speedMin + (speedMax - speedMin) * Next());
    p.colour = glm::mix(colourA, colourB, Next());
    p.size = size * (0.6f + 0.8f * Next());
    p.life = lifeMin + (lifeMax - lifeMin) * Next();
    particles_.push_back(p);
  }
}

void ParticleEmitter::OnFrame() {
  const float dt = GetEngine().GetTime().Delta(engine::Clock::Real);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (stream) {
    pending_ += static_cast<float>(count) * dt;
    // The fraction is carried over: 24 a second at 60 frames adds 0.4 a frame, so the third frame
    // reaches 1.2, emits one and keeps 0.2.
    const int n = static_cast<int>(pending_);
    pending_ -= static_cast<float>(n);
    Emit(n);
  } else if (particles_.empty() && destroyWhenDone) {
    GetScene().Destroy(Object());
  }
}

}  // namespace engine
