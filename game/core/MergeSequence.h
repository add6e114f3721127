// MergeSequence: the triple search and the three timed steps of a merge, all in scaled game
// time so a pause holds a pending merge. 0.3 s after a triple is found its outer objects slide
// onto the middle one; 0.1 s later the triple is hidden with an explosion, the award is made,
// the triple leaves the bar and a letter's copy flies to its word slot.
// The search starts a fresh routine on every frame a triple stands in the bar; each step acts on
// the collected triple of the moment it resumes, so the first does the work and the rest find
// the list empty. It never tests the bar's capacity: the per-frame check does.
#pragma once

#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"

class GameManager;

class MergeSequence {
 public:
  // Finds the leftmost triple, collects it and starts MergeItem(0).
  void Match3PointsAndMove(GameManager& gm);
  engine::Routine MergeItem(GameManager& gm, int i);
  engine::Routine EffectAndSpawn(GameManager& gm, int j);
  engine::Routine MergeItemDelay(GameManager& gm);

  bool IsMerging() const { return isMerging; }
  const std::vector<int>& Group() const { return group; }

 private:
  std::vector<int> group;  // kinds with exactly three in the bar, this frame
  engine::ObjectRef point;  // stands for the last merged triple: the middle object or a letter's copy
  bool isMerging = false;
  bool isNotExplodeYet = true;
};
