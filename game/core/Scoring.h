// Scoring: what a merge earns — the combo count, the level's points and their text, the combo
// bar refilled, the merge sounds — and the burst of star images flown from the merge to the
// star icon. It never ends a chain (the combo bar does, when it runs empty) and never stores
// anything: the lifelong total is stored by the victory screen.
#pragma once

#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}
class GameManager;

class Scoring {
 public:
  // The award and the star offset of one merge, `middle` being the triple's middle object.
  void AwardMerge(GameManager& gm, const engine::SceneObject& middle);
  // One hidden star image per merge of the chain, pinned to a point near `point`.
  void LaunchStars(GameManager& gm, const engine::ObjectRef& point);
  // 0.1 s of real time later every star of the level flies to the star icon, in turn.
  engine::Routine DelaySpawnStar(GameManager& gm);
  // Hides a star after its flight time, in real time.
  engine::Routine DelayStarDisable(engine::ObjectRef star);

  const std::vector<engine::ObjectRef>& ListStar() const { return listStar; }
  float StarOffset() const { return starOffset; }

 private:
  std::vector<engine::ObjectRef> listStar;  // every star of the level, never emptied
  float starFlyingSpeed = 1.f;
  float starOffset = 0.f;
};
