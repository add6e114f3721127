// The controls that talk to the native SDK: the lose popup's continue-by-video button and the
// main menu's privacy, more-games and service e-mail controls with their SdkUIManager.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Scene.h"

class MenuManager;

namespace content {

// A button bound to ContinueButtonAds, with an "Unavailable" face the menu shows where no video
// can come.
engine::ObjectRef AddVideoContinueButton(engine::Scene& scene, engine::SceneObject& panel, glm::vec2 at,
                                         engine::Ref<MenuManager> menu);

// Under the main menu's switches: privacy and more games side by side, the e-mail line below.
void AddSdkControls(engine::Scene& scene, engine::SceneObject& canvas);

}  // namespace content
