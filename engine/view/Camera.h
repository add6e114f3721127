// A perspective camera on a scene object. It looks down its object's local -z axis with +y up
// (the GL convention); the object's position and rotation place it, its scale is ignored. The
// camera only answers geometry questions; the front end's renderer draws what it sees.
//
// Coordinates:
// - viewport: (0, 0) at the bottom-left of what the camera draws into, (1, 1) at the top-right;
//   WorldToViewport's z is the distance in front of the camera along its view axis.
// - screen: pixels with the origin at the top-left, y down, over the platform's screen size (or
//   the target texture's size when the camera draws into one).
// Bad lens values from content (field of view outside 0..180 degrees, near clip not above 0, far
// clip not beyond near) are logged once and drawn with safe ones.
#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/view/Ray.h"
#include "engine/view/RenderTexture.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
 public:
  // Vertical, in degrees.
  float fieldOfView = 60.f;
  float nearClip = 0.3f;
  float farClip = 1000.f;
  glm::vec4 clearColour{0.f, 0.f, 0.f, 1.f};
  // The camera the game means by "the camera" (pointer rays, world-to-screen).
  bool isMain = false;
  // Draws into this texture instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  // Width over height of what it draws into.
  float Aspect() const;
  // Pixel size of what it draws into: the target texture, else the platform screen.
  glm::vec2 PixelSize() const;
  glm::vec3 Forward() const;

  glm::vec3 WorldToViewport(glm::vec3 world) const;
  // From the near plane, through the viewport point.
  Ray ViewportPointToRay(glm::vec2 viewport) const;
  Ray ScreenPointToRay(glm::vec2 screen) const;

  // The first enabled main camera on an active object, in the order the objects were made.
  static Camera* Main(const Scene& scene);

 private:
  struct Lens {
    float fieldOfView;
    float nearClip;
    float farClip;
  };
  Lens SafeLens() const;
  mutable bool warned_ = false;
};

}  // namespace engine
