// Shows the level the player is on, counted as players count (the stored index + 1): "Level 12".
// In the play scene it is the level being played; elsewhere the stored one that Play will start.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class LevelLabel : public engine::ComponentOf<LevelLabel> {
 public:
  engine::Ref<engine::Text> label;

  // "Level N" for a level index; an index below 0 reads as the first level.
  static std::string Caption(int levelIndex);

 protected:
  void OnStart() override;
};
