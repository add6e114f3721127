// For components on 3D objects that react to a tap: the pointer pressed and released on the
// object (its collider), with no UI element in the way. Implemented alongside Component;
// engine::Input calls it. Never call it from game code to fake a tap: push one into the Input.
#pragma once

namespace engine {

class TapHandler {
 public:
  virtual ~TapHandler() = default;
  virtual void OnTap() = 0;
};

}  // namespace engine
