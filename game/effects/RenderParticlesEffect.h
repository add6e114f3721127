// Shows what a particle camera films inside a UI raw image: on creation it makes a render texture
// of `imageResolution` pixels, makes it the camera's target and the image's picture. The camera
// is `particlesCamera`, else the camera on this object. The texture is made once, never resized.
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RawImage.h"
#include "engine/view/Camera.h"
#include "engine/view/RenderTexture.h"

class RenderParticlesEffect : public engine::ComponentOf<RenderParticlesEffect> {
 public:
  engine::Ref<engine::Camera> particlesCamera;
  glm::ivec2 imageResolution{256, 256};
  engine::Ref<engine::RawImage> targetImage;

  const std::shared_ptr<engine::RenderTexture>& RenderTexture() const { return renderTexture; }

 protected:
  void OnCreate() override;

 private:
  std::shared_ptr<engine::RenderTexture> renderTexture;
};
