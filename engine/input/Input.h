// Pointer input. A front end, a test or the headless runner pushes pointer events; Dispatch,
// called once at the start of each frame, consumes them in order, delivers them to the UI and to
// 3D objects, and sets the pointer state that components read during the frame. Input never
// reads a device and never reaches physics itself: it asks the object picker it is given.
//
// Points are screen pixels with the origin at the top-left, y down. The engine's screen is the
// 9:16 game view, so a screen point's canvas point is screen * (1080 / screen width) with y
// flipped (ScreenToCanvas).
//
// Dispatch rules for the real pointer:
// - A press over a UI element (the topmost hit-testable Graphic, see UIRaycaster) goes to the UI
//   only. Pointer-down goes to every PointerHandler on the element's object, or on its nearest
//   ancestor that has one; that object is remembered. The release sends it pointer-up wherever
//   the pointer is then, and clicks the Button of the press (on the element or its nearest
//   ancestor with one) if the release is over that same button and it is clickable.
// - A press elsewhere asks the object picker for the object under the point and remembers it.
//   The release asks again (unless it is over UI); if it is the same object, every TapHandler on
//   it gets OnTap. A press on one object and a release on another is no tap, and a tap that lands
//   on a UI element never reaches the object behind it.
// - The tap filter, if set, vets every object: one it refuses is treated as nothing there.
// - A second press before a release ends the first one: pointer-up, no click, no tap.
// Targeted events (tools, headless runner) take the same delivery path without the pointer:
// - PushTapOn taps that object even if another hides it, unless the tap filter refuses it, in
//   which case nothing happens (no delivery, no log, no pressed/released state).
// - PushClickOn presses and releases that button: pointer-down and pointer-up to its handlers,
//   then the click if it is clickable. Nothing happens if its object is gone or inactive.
// Both set PressedThisFrame and ReleasedThisFrame but leave the pointer's position, its Held
// state and any real press in progress alone. Only active and enabled components get events.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/ObjectRef.h"
#include "engine/core/Platform.h"

namespace engine {

class Button;
class Scene;
class SceneObject;

class Input {
 public:
  // The object under a screen point, or an empty handle.
  using ObjectPicker = std::function<ObjectRef(glm::vec2 screenPoint)>;
  // Whether the object can take a tap now.
  using TapFilter = std::function<bool(SceneObject&)>;

  void PushPointerDown(glm::vec2 screen);
  void PushPointerUp(glm::vec2 screen);
  void PushPointerMove(glm::vec2 screen);
  // A press and a release at one point.
  void PushTap(glm::vec2 screen);
  void PushTapOn(ObjectRef object);
  void PushClickOn(Ref<Button> button);
  size_t PendingEvents() const { return queue_.size(); }

  void SetObjectPicker(ObjectPicker picker) { picker_ = std::move(picker); }
  void SetTapFilter(TapFilter filter) { filter_ = std::move(filter); }

  // Consumes the events queued so far; events pushed meanwhile wait for the next call.
  // The screen size comes from the scene's engine platform.
  void Dispatch(Scene& scene);

  // State as of the last Dispatch.
  glm::vec2 PointerPosition() const { return position_; }
  bool PressedThisFrame() const { return pressedThisFrame_; }
  bool ReleasedThisFrame() const { return releasedThisFrame_; }
  bool Held() const { return held_; }
  // The pointer is over a hit-testable UI element now. False until the pointer first shows up.
  bool PointerOverUI() const { return overUi_; }

  static glm::vec2 ScreenToCanvas(glm::vec2 screen, ScreenSize screenSize);

 private:
  enum class Kind { Down, Up, Move, TapOn, ClickOn };
  struct Event {
    Kind kind;
    glm::vec2 point{0.f};
    ObjectRef object;
    Ref<Button> button;
  };
  struct Press {
    bool overUi = false;
    ObjectRef pointerTarget;  // got pointer-down, gets pointer-up
    Ref<Button> button;       // clicked if the release is over it
    ObjectRef object;         // 3D object under the press
  };

  void Down(Scene& scene, glm::vec2 screen);
  void Up(Scene& scene, glm::vec2 screen, bool deliver);
  void TapOn(const ObjectRef& object);
  void ClickOn(const Ref<Button>& button);
  ObjectRef Pick(glm::vec2 screen) const;
  bool Accepts(const ObjectRef& object) const;

  std::vector<Event> queue_;
  ObjectPicker picker_;
  TapFilter filter_;
  ScreenSize screen_;

  Press press_;
  glm::vec2 position_{0.f};
  bool seen_ = false;
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  bool overUi_ = false;
};

}  // namespace engine
