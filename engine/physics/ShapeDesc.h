// The shape of a collider, in the body's local space and before its scale.
// Plain data: never holds physics-library objects, so scene code can copy it freely.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Cylinder, ConvexHull, Compound };

struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};    // Box; Cylinder: radius x, half height y, z unused
  float radius = 0.5f;            // Sphere, Capsule
  float height = 2.0f;            // Capsule: end to end along y, caps included
  std::vector<glm::vec3> points;  // ConvexHull: any cloud; only its hull is kept
  // Compound: one cloud per convex part, all in the body's space, for concave things.
  std::vector<std::vector<glm::vec3>> hulls;

  static ShapeDesc Box(glm::vec3 halfExtents) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.halfExtents = halfExtents;
    return d;
  }
  static ShapeDesc Sphere(float radius) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    return d;
  }
  static ShapeDesc Capsule(float radius, float height) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
  }
  static ShapeDesc Cylinder(glm::vec3 halfExtents) {
    ShapeDesc d;
    d.type = ShapeType::Cylinder;
    d.halfExtents = halfExtents;
    return d;
  }
  static ShapeDesc ConvexHull(std::vector<glm::vec3> points) {
    ShapeDesc d;
    d.type = ShapeType::ConvexHull;
    d.points = std::move(points);
    return d;
  }
  static ShapeDesc Compound(std::vector<std::vector<glm::vec3>> hulls) {
    ShapeDesc d;
    d.type = ShapeType::Compound;
    d.hulls = std::move(hulls);
    return d;
  }
};

}  // namespace engine
