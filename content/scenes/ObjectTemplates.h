// The pickable object templates of the play scene: 36 letters (tag "Letters") and 148 items
// (tag "Items"), each with its kind, its tap handler, a body and a convex collider.
#pragma once

#include <vector>

#include "engine/core/Scene.h"

namespace content {

inline constexpr float kLetterRestScale = 0.5f;
inline constexpr float kItemRestScale = 0.7f;

std::vector<engine::ObjectRef> MakeLetterTemplates(engine::Scene& scene);
std::vector<engine::ObjectRef> MakeItemTemplates(engine::Scene& scene);
// The letter template for a character, or an empty handle.
engine::ObjectRef LetterTemplateFor(const std::vector<engine::ObjectRef>& letters, char c);

}  // namespace content
