// For components that want to know when the pointer goes down on their UI element and comes up
// again (pressed-button feedback). Implemented alongside Component; engine::Input calls it.
// Never call these from game code: they describe the player's finger, not a command.
#pragma once

namespace engine {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // The pointer went down on this object's element (or on a child that has no handler itself).
  virtual void OnPointerDown() {}
  // The pointer that went down here came up, wherever it is now.
  virtual void OnPointerUp() {}
};

}  // namespace engine
