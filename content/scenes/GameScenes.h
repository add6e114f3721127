// The game's scene list: the main menu at position 0 and the play scene after it.
#pragma once

#include "engine/runtime/Engine.h"

namespace content {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kPlayScene = "Play";

engine::SceneList GameScenes();

void BuildMainMenuScene(engine::Scene& scene);
void BuildPlayScene(engine::Scene& scene);

}  // namespace content
