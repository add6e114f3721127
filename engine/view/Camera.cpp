/*
 * Converts between world, viewport and screen coordinates for one camera. WorldToViewport and
 * ViewportPointToRay build on the same view and projection matrices, one applying them and the
 * other inverting them; ScreenPointToRay only rescales pixels before passing them on. SafeLens
 * stands between the public lens fields and the projection, and PixelSize supplies the aspect
 * ratio.
 */
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/Engine.h"

namespace engine {

Camera::Lens Camera::SafeLens() const {
  Lens lens{fieldOfView, nearClip, farClip};
  // Written as a negated range test so that NaN counts as bad too.
  const bool badFov = !(lens.fieldOfView > 0.f && lens.fieldOfView < 180.f);
  const bool badNear = !(lens.nearClip > 0.f);
  if (badFov) lens.fieldOfView = 60.f;
  if (badNear) lens.nearClip = 0.3f;
  // Tested after the near clip is settled, because the far clip must lie beyond the value really
  // used: near 0.3 with far 0.1 gives a far clip of 1000.3.
  const bool badFar = !(lens.farClip > lens.nearClip) || !std::isfinite(lens.farClip);
  if (badFar) lens.farClip = lens.nearClip + 1000.f;
  // The flag is never cleared, so a camera logs once even if its lens is mended and goes bad
  // again.
  if ((badFov || badNear || badFar) && !warned_) {
    warned_ = true;
    GetEngine().GetLog().Error("Camera on '" + Object().Name() + "': bad lens (field of view " +
                               std::to_string(fieldOfView) + ", clip " + std::to_string(nearClip) + " to " +
                               std::to_string(farClip) + "); drawing with safe values");
  }
  return lens;
}

glm::mat4 Camera::ViewMatrix() const {
  const SceneObject& self = Object();
  const glm::mat4 pose = glm::translate(glm::mat4(1.f), self.Position()) * glm::mat4_cast(self.Rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  if (!(aspect > 0.f) || !std::isfinite(aspect)) aspect = 1.f;
  const Lens lens = SafeLens();
  return glm::perspective(glm::radians(lens.fieldOfView), aspect, lens.nearClip, lens.farClip);
}

glm::vec2 Camera::PixelSize() const {
  // The floor of 1 also keeps Aspect from dividing by zero.
  if (targetTexture) return {std::max(targetTexture->width, 1), std::max(targetTexture->height, 1)};
  const ScreenSize& screen = GetEngine().GetPlatform().screen;
  return {std::max(screen.width, 1), std::max(screen.height, 1)};
}

float Camera::Aspect() const {
  const glm::vec2 size = PixelSize();
  return size.x / size.y;
}

glm::vec3 Camera::Forward() const { return Object().Rotation() * glm::vec3(0.f, 0.f, -1.f); }

glm::vec3 Camera::WorldToViewport(glm::vec3 world) const {
  const glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.f);
  glm::vec4 clip = ProjectionMatrix(Aspect()) * eye;
  // A point in the camera's own plane has no projection; keep the division finite.
  if (std::fabs(clip.w) < 1e-6f) clip.w = clip.w < 0.f ? -1e-6f : 1e-6f;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Eye space looks down -z, so a point 5 units ahead has eye.z = -5 and returns 5. A negative
  // result means the point is behind the camera, where x and y come out mirrored.
  return {ndc * 0.5f + 0.5f, -eye.z};
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
  const glm::mat4 toWorld = glm::inverse(ProjectionMatrix(Aspect()) * ViewMatrix());
  const glm::vec2 ndc = viewport * 2.f - 1.f;
  // Two points at the same viewport position but different depths; dividing by w undoes the
  // perspective, and their difference is the ray's direction.
  const glm::vec4 nearPoint = toWorld * glm::vec4(ndc, -1.f, 1.f);
  const glm::vec4 farPoint = toWorld * glm::vec4(ndc, 1.f, 1.f);
  const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
  const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
  return {from, glm::normalize(to - from)};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  const glm::vec2 size = PixelSize();
  // Screen y runs down and viewport y up: on a 1080 x 1920 target, pixel (540, 480) becomes (0.5,
  // 0.75).
  return ViewportPointToRay({screen.x / size.x, 1.f - screen.y / size.y});
}

Camera* Camera::Main(const Scene& scene) {
  for (const auto& object : scene.Objects()) {
    if (object->IsTemplate() || object->IsDestroyPending() || !object->ActiveInHierarchy()) continue;
    for (const auto& component : object->Components())
      if (auto* camera = dynamic_cast<Camera*>(component.get()))
        if (camera->isMain && camera->Enabled()) return camera;
  }
  return nullptr;
}

}  // namespace engine
