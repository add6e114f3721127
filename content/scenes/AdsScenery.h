// The main menu's ads manager with its four wrappers (kept across loads by the first manager) and
// the analytics manager. Nothing on screen: on the desktop no ad ever covers the game.
#pragma once

#include "engine/core/Scene.h"

namespace content {

void BuildAdsAndAnalytics(engine::Scene& scene);

}  // namespace content
