// LevelSetup: what happens when a level's controller is created and when the level starts —
// progress read from the stored settings, powerup buttons unlocked by level, the record picked
// or generated, the templates numbered, the word laid out and the objects dropped three of a
// kind. It never stores anything, and it runs once per load of the play scene.
#pragma once

#include <cstddef>

#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}
class GameManager;
struct Level;

class LevelSetup {
 public:
  static constexpr int kFirstGeneratedLevel = 30;
  static constexpr int kItemTemplateCount = 148;
  static constexpr int kLetterIdBase = 1;
  static constexpr int kItemIdBase = 37;
  // The first level index at which each locked powerup opens; each gate follows the one before.
  static constexpr int kEraserGate = 2;
  static constexpr int kClockGate = 5;
  static constexpr int kShuffleGate = 9;
  // A dropped object, or an erased one's copy, turns solid this long after it appears, in real time.
  static constexpr float kColliderDelay = 0.5f;

  // Creation: level index, lifelong points, unlocked buttons, the level record.
  void Create(GameManager& gm);
  // Level start, after every component of the scene has been created.
  void Start(GameManager& gm);

  void AsignLetterId(GameManager& gm);
  void AsignItemId(GameManager& gm);
  void SetLevel(GameManager& gm);
  void SpawnItem(GameManager& gm);
  void WinableSetting(GameManager& gm);
  static engine::Routine DelayCollider(engine::ObjectRef obj);

  Level& CurrentLevel(GameManager& gm) const;

 private:
  void DropTemplate(GameManager& gm, const engine::SceneObject& prefab);

  size_t currentLevel_ = 0;
};
