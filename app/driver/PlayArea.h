// Which objects lie in the play area, in the order the runner counts them: first the level's
// own objects (GameManager::itemsInCurrentLevel) in list order, then the copies thrown back by
// the eraser or a continue, in the order they were made. Objects in the bar, hidden ones and the
// letters parked in the word slots are not in the play area. Reads the scene; never changes it.
#pragma once

#include <vector>

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
class GameManager;

namespace driver {

class PlayArea {
 public:
  // Every object that lies in the play area now, whether or not it takes a tap yet.
  static std::vector<engine::SceneObject*> Objects(const engine::Scene& scene, const GameManager& gm);
  // The subset that a tap would collect now: its collider is switched on.
  static std::vector<engine::SceneObject*> Tappable(const engine::Scene& scene, const GameManager& gm);
  static bool TakesTap(const engine::SceneObject& object);
  static int KindOf(const engine::SceneObject& object);
};

}  // namespace driver
