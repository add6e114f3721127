/*
 * Creates image objects and limits their fill amount.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/ui/UIRect.h"

namespace engine {

// NaN is handled first because it compares false with both bounds and clamp would not replace it.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f); }

Image& Image::Create(SceneObject& parent, std::string name, std::string sprite, glm::vec2 size) {
  SceneObject& object = parent.GetScene().CreateObject(std::move(name), &parent);
  object.AddComponent<UIRect>(size);
  return object.AddComponent<Image>(std::move(sprite));
}

}  // namespace engine
