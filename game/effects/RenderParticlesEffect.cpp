/*
 * Links a camera to a UI image through one render texture, all in the creation step. Without a
 * camera it logs an error and makes no texture.
 */
#include "game/effects/RenderParticlesEffect.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"

void RenderParticlesEffect::OnCreate() {
  engine::Camera* camera = particlesCamera ? particlesCamera.Get() : Object().GetComponent<engine::Camera>();
  if (!camera) {
    GetEngine().GetLog().Error("RenderParticlesEffect on '" + Object().Name() + "': no camera to film the particles");
    // Leaves renderTexture null, so RenderTexture() returns an empty pointer, and the image keeps
    // its picture.
    return;
  }
  if (imageResolution.x < 1 || imageResolution.y < 1) {
    GetEngine().GetLog().Error("RenderParticlesEffect on '" + Object().Name() + "': image resolution " +
                               std::to_string(imageResolution.x) + " x " + std::to_string(imageResolution.y) +
                               " is not a picture; using 1 pixel for each empty side");
  }
  renderTexture = std::make_shared<engine::RenderTexture>();
  // Each side is raised on its own: 0 x 128 becomes 1 x 128.
  renderTexture->width = std::max(1, imageResolution.x);
  renderTexture->height = std::max(1, imageResolution.y);
  renderTexture->depthBits = 32;
  camera->targetTexture = renderTexture;
  if (targetImage) targetImage->texture = renderTexture;
}
