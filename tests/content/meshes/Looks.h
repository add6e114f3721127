// How a template looks from the play camera: the poses it comes to rest in on a flat floor (found
// by dropping its collider in the physics world), its silhouette in each pose as a 64 x 64 mask
// centred and scaled to equal area, and its average colour under the play lighting; colour
// distance (CIEDE2000) in normal vision and under simulated deuteranopia and protanopia.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/mesh/Mesh.h"
#include "engine/physics/ShapeDesc.h"

namespace looks {

constexpr int kMaskSize = 64;
using Mask = std::bitset<kMaskSize * kMaskSize>;

struct Rest {
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  // Lowest point of the mesh above the floor once the body sleeps: below 0 it sinks, above it floats.
  float lowestAboveFloor = 0.f;
  bool settled = false;
};

struct Pose {
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // as it lies, turned to show its broad side to the camera
  float share = 0.f;                       // of the drops that ended in it
};

// Drops the body `drops` times from fixed tumbled orientations, at `scale`, and returns how each ended.
std::vector<Rest> DropOnFloor(const engine::Mesh& mesh, const engine::ShapeDesc& shape, float scale, int drops);

// The distinct ways the drops came to rest (up directions within 25 degrees are one pose); poses
// reached by a single drop count only when no pose is reached twice. Drops still rolling are left out.
std::vector<Pose> StablePoses(const std::vector<Rest>& rests);

// Silhouette of the mesh turned by `rotation`, seen along the play camera's line of sight.
Mask Silhouette(const engine::Mesh& mesh, glm::quat rotation);
float IntersectionOverUnion(const Mask& a, const Mask& b);

// Mean colour of what the camera sees of the mesh in these poses, lit as the play scene lights
// it (no shadows), as display RGB 0..1.
glm::vec3 AverageLitColour(const engine::Mesh& mesh, const std::vector<Pose>& poses);

enum class Vision { Normal, Deuteranopia, Protanopia };
glm::vec3 Lab(glm::vec3 displayRgb, Vision vision = Vision::Normal);
float DeltaE2000(glm::vec3 lab1, glm::vec3 lab2);

}  // namespace looks
