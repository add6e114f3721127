// TileBar: the rules of the bar of tapped objects, as a view over the list that holds them
// (GameManager::tileBar): putting an object in, keeping kinds side by side, steering each
// object to its slot, and counting kinds for the triple search and the pencil.
// It never decides a win, a loss or a merge; it only answers what the bar holds.
#pragma once

#include <vector>

#include "engine/core/ObjectRef.h"

namespace engine {
class SceneObject;
class TweenRunner;
}  // namespace engine

class TileBar {
 public:
  static constexpr int kCapacity = 7;

  explicit TileBar(std::vector<engine::ObjectRef>& slots) : slots_(slots) {}

  // Appends the object and gives it the bar's pose: upright for the bar, kinematic, collider
  // off, steered to its slot from the next ordering on. The one way in, for taps and the pencil.
  void Put(engine::SceneObject& object);
  // Kinds stand side by side, in the order each first came in; a stable sort, so objects of one
  // kind keep the order in which they came.
  void Order();
  // Eases every steered object towards its slot (child i of `slots`); restarted every frame.
  void Steer(const engine::SceneObject* slots, engine::TweenRunner& tweens);

  int CountOf(int kind) const;
  // Distinct kinds in order of first appearance.
  std::vector<int> KindsInOrder() const;
  // Kinds with exactly three objects in the bar, in bar order.
  std::vector<int> Triples() const;
  // Kinds with exactly two, in bar order.
  std::vector<int> Pairs() const;
  bool HoldsFullTriple() const;
  bool Full() const { return static_cast<int>(slots_.size()) >= kCapacity; }

 private:
  std::vector<engine::ObjectRef>& slots_;
};
