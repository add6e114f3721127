// Light rays that turn without end about the object's back axis, `speed` degrees a frame (not a
// second), on in a pause too.
#pragma once

#include "engine/core/Component.h"

class RotatingLight : public engine::ComponentOf<RotatingLight> {
 public:
  float speed = 1.f;

 protected:
  void OnFrame() override;
};
