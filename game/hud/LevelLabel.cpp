#include "game/hud/LevelLabel.h"

#include <algorithm>
#include <limits>

#include "engine/runtime/Engine.h"
#include "game/core/GameManager.h"

std::string LevelLabel::Caption(int levelIndex) {
  const int shown = levelIndex < std::numeric_limits<int>::max() ? std::max(levelIndex, 0) + 1 : levelIndex;
  return "Level " + std::to_string(shown);
}

// Start, not creation: the game controller reads the stored level in its own creation step.
void LevelLabel::OnStart() {
  if (!label) return;
  const int index = GameManager::instance ? GameManager::levelNo : GetEngine().GetSettings().GetInt("SavedLevel", 0);
  label->SetText(Caption(index));
}
