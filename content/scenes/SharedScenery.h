// Pieces both scenes, or several parts of the play scene, are built from: the sound manager,
// the overlay screens, the sound and music switches, powerup faces and effect templates.
#pragma once

#include <functional>

#include "engine/core/Scene.h"

namespace engine {
class Text;
}
class MenuManager;

namespace content {

struct Sound {
  engine::ObjectRef manager;
};
// The SoundManager with its music channel (looping, starts with the scene) and effects channel.
Sound BuildSoundManager(engine::Scene& scene);

struct Overlays {
  engine::ObjectRef menu;        // children: 0 pause, 1 how to play, 2 victory, 3 lose popup
  engine::ObjectRef howToPlay;   // menu child 1; its children are the pages
  engine::ObjectRef losePopup;   // menu child 3; carries the popup countdown and its ring
  engine::ObjectRef soundButton;
  engine::ObjectRef musicButton;
  engine::Ref<engine::Text> finalLevelPoint;
  engine::Ref<engine::Text> winGold;
  engine::Ref<engine::Text> tips;
  engine::ObjectRef videoButton;  // on the lose popup
};
Overlays BuildPlayOverlays(engine::Scene& scene, engine::SceneObject& canvas, engine::Ref<MenuManager> menu);

// A switch: child 0 shown while its channel is off (turns it on), child 1 while on (turns it off).
engine::SceneObject& ChannelSwitch(engine::Scene& scene, engine::SceneObject& parent, const char* name, const char* label,
                                   glm::vec2 at,
                                   const char* iconOn, const char* iconOff, const char* onOperation,
                                   std::function<void()> turnOn, const char* offOperation, std::function<void()> turnOff);

// The usable face of a powerup button, with its count badge; `count` is pointed at the badge.
engine::SceneObject& PowerupFace(engine::Scene& scene, engine::SceneObject& holder, const char* icon,
                                 const char* operation, std::function<void()> onClick, engine::Ref<engine::Text>& count);

engine::SceneObject& MakeWindEffect(engine::Scene& scene);
engine::SceneObject& MakeExplosionTemplate(engine::Scene& scene);

}  // namespace content
