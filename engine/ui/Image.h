// A UI image: a sprite drawn in its rect, whole or partly filled (bars and rings that drain).
// The sprite is a name that the front end resolves to art; the image never loads anything.
// The fill amount is kept within 0..1 on every set, so code that lowers it each frame can test
// for exactly 0.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Radial360 };

class Image : public ComponentOf<Image, Graphic> {
 public:
  Image() = default;
  explicit Image(std::string sprite) : sprite(std::move(sprite)) {}

  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Radial 360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  // Radial fills only: the direction in which the filled part grows.
  bool fillClockwise = true;

  float FillAmount() const { return fillAmount_; }
  // Clamped to 0..1; NaN counts as 0.
  void SetFillAmount(float amount);

  // A new object under `parent` with a UIRect of `size` and this image, at local position 0
  // (on its anchor point, the parent's centre by default). Active, so it lives at once in a
  // live scene.
  static Image& Create(SceneObject& parent, std::string name, std::string sprite, glm::vec2 size);

 private:
  float fillAmount_ = 1.f;
};

}  // namespace engine
