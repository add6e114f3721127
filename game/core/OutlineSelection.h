// Outlines and enlarges the pickable object under the pointer; the object last released on is
// not highlighted again until the pointer is released elsewhere.
#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"

class OutlineSelection : public engine::ComponentOf<OutlineSelection> {
 protected:
  void OnFrame() override;

 private:
  bool IsCollectable(const engine::SceneObject& object) const;

  engine::ObjectRef highlight;
  engine::ObjectRef selection;
  engine::ObjectRef raycastHit;
  std::array<std::string, 2> collectables{"Letters", "Items"};
};
