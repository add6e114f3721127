// The screens' decorations: a glint sweeping across a button or a panel, light rays turning behind
// the victory reward, and confetti filmed by a particle camera into the victory panel. They take
// no part in the game and no pointer hits.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Scene.h"

namespace content {

// A glint that sweeps across `target` (a UI element of `size`) every few seconds, cut to its rect.
void AddGlint(engine::Scene& s, engine::SceneObject& target, glm::vec2 size, float alpha);
// Turning rays centred at `at` in `panel`, and confetti falling over the whole panel behind its
// content: call before the panel's own content is added, so everything draws over them.
void AddVictoryBackdrop(engine::Scene& s, engine::SceneObject& panel, glm::vec2 panelSize, glm::vec2 at);

}  // namespace content
