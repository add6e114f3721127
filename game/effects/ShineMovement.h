// A glint that sweeps across a button or a panel again and again: along its own right axis at
// `speed` units per real second from `startPos` until it passes `endPos`, then, after
// `timeBetweenEachShine` real seconds, back to the start. Real time: it shines on in a pause.
#pragma once

#include "engine/core/Component.h"

class ShineMovement : public engine::ComponentOf<ShineMovement> {
 public:
  engine::ObjectRef startPos;
  engine::ObjectRef endPos;
  float speed = 1.f;
  float timeBetweenEachShine = 1.f;

 protected:
  void OnFrame() override;

 private:
  engine::Routine DelayShining();
};
