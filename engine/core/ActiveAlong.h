// Keeps another object active exactly while this component's object is: a stage filmed for a
// panel runs, and costs, only while the panel shows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneObject.h"

namespace engine {

class ActiveAlong : public ComponentOf<ActiveAlong> {
 public:
  ObjectRef follower;

 protected:
  void OnEnable() override { SetFollower(true); }
  void OnDisable() override { SetFollower(false); }

 private:
  void SetFollower(bool active) {
    if (SceneObject* o = follower.Get()) o->SetActive(active);
  }
};

}  // namespace engine
