/*
 * Turns queued input into calls on scene objects. Dispatch handles the queued events in order. A
 * press tries the UI first and the picker only if no graphic is hit, and stores what it found in
 * press_. The release reads that back and calls Click or OnTap only if it ends on the same button
 * or object. TapOn and ClickOn take their target directly, without a position lookup.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/TapHandler.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {

namespace {

// Gathers the matches before any is called, so a handler that adds components cannot upset the
// iteration.
template <class T>
std::vector<std::pair<Component*, T*>> HandlersOn(const SceneObject& object) {
  std::vector<std::pair<Component*, T*>> found;
  for (const auto& component : object.Components())
    if (component->IsActiveAndEnabled())
      if (auto* handler = dynamic_cast<T*>(component.get())) found.emplace_back(component.get(), handler);
  return found;
}

// Starts at the object itself and climbs, so a hit on a graphic inside a button finds the button.
template <class T>
SceneObject* NearestWith(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->Parent())
    if (!HandlersOn<T>(*o).empty()) return o;
  return nullptr;
}

// Each handler is checked again just before its call: an earlier one may have switched it off.
template <class T, class Call>
void Deliver(const ObjectRef& target, Call call) {
  const SceneObject* object = target.Get();
  if (!object) return;
  for (auto [component, handler] : HandlersOn<T>(*object)) {
    // An earlier handler may have ended the object, and the component pointers go with it.
    if (!target.Alive()) return;
    if (component->IsActiveAndEnabled()) call(*handler);
  }
}

Ref<Button> NearestButton(SceneObject* from) {
  SceneObject* holder = NearestWith<Button>(from);
  return holder ? RefOf(*HandlersOn<Button>(*holder).front().second) : Ref<Button>();
}

void SendDown(const ObjectRef& target) {
  Deliver<PointerHandler>(target, [](PointerHandler& h) { h.OnPointerDown(); });
}
void SendUp(const ObjectRef& target) {
  Deliver<PointerHandler>(target, [](PointerHandler& h) { h.OnPointerUp(); });
}

}  // namespace

void Input::PushPointerDown(glm::vec2 screen) { queue_.push_back({Kind::Down, screen, {}, {}}); }
void Input::PushPointerUp(glm::vec2 screen) { queue_.push_back({Kind::Up, screen, {}, {}}); }
void Input::PushPointerMove(glm::vec2 screen) { queue_.push_back({Kind::Move, screen, {}, {}}); }
void Input::PushTap(glm::vec2 screen) {
  PushPointerDown(screen);
  PushPointerUp(screen);
}
void Input::PushTapOn(ObjectRef object) { queue_.push_back({Kind::TapOn, {}, std::move(object), {}}); }
void Input::PushClickOn(Ref<Button> button) { queue_.push_back({Kind::ClickOn, {}, {}, std::move(button)}); }

// Width alone sets the scale for both axes, and y is flipped: on a screen 400 high, y = 100
// becomes 300 times the scale. The lower bound of 1 avoids dividing by a zero width.
glm::vec2 Input::ScreenToCanvas(glm::vec2 screen, ScreenSize screenSize) {
  const float scale = Canvas::kReferenceWidth / static_cast<float>(std::max(screenSize.width, 1));
  return {screen.x * scale, (static_cast<float>(screenSize.height) - screen.y) * scale};
}

void Input::Dispatch(Scene& scene) {
  screen_ = scene.GetEngine().GetPlatform().screen;
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  std::vector<Event> events;
  // Events pushed by handlers land in the emptied queue and wait for the next Dispatch.
  events.swap(queue_);
  for (const Event& e : events) {
    switch (e.kind) {
      case Kind::Down: Down(scene, e.point); break;
      case Kind::Up: Up(scene, e.point, true); break;
      case Kind::Move:
        position_ = e.point;
        seen_ = true;
        break;
      case Kind::TapOn: TapOn(e.object); break;
      case Kind::ClickOn: ClickOn(e.button); break;
    }
  }
  // Judged after all events, at the last known position; false until a pointer event has supplied
  // one.
  overUi_ = seen_ && UIRaycaster::Topmost(scene, ScreenToCanvas(position_, screen_)) != nullptr;
}

void Input::Down(Scene& scene, glm::vec2 screen) {
  // A press that arrives while another is held ends the first without a click or tap, but its
  // handler still gets OnPointerUp.
  if (held_) Up(scene, position_, false);
  position_ = screen;
  seen_ = true;
  held_ = true;
  pressedThisFrame_ = true;
  press_ = {};
  if (Graphic* hit = UIRaycaster::Topmost(scene, ScreenToCanvas(screen, screen_))) {
    press_.overUi = true;
    press_.button = NearestButton(&hit->Object());
    if (SceneObject* target = NearestWith<PointerHandler>(&hit->Object())) {
      press_.pointerTarget = target->Handle();
      SendDown(press_.pointerTarget);
    }
    // Any graphic hit blocks the scene behind it, even one with no button or handler.
    return;
  }
  press_.object = Pick(screen);
}

void Input::Up(Scene& scene, glm::vec2 screen, bool deliver) {
  // A release without a press gets an empty record here, so nothing is called for it.
  const Press press = std::exchange(press_, Press{});
  held_ = false;
  if (deliver) {
    position_ = screen;
    seen_ = true;
    releasedThisFrame_ = true;
  }
  // What the release is over, before pointer-up handlers get a chance to resize anything.
  Graphic* hit = deliver ? UIRaycaster::Topmost(scene, ScreenToCanvas(screen, screen_)) : nullptr;
  if (press.overUi) {
    const Ref<Button> over = hit ? NearestButton(&hit->Object()) : Ref<Button>();
    // Goes to the object that got the press, wherever the release lands.
    SendUp(press.pointerTarget);
    // Tested after SendUp, whose handlers may have destroyed or disabled the button. Press and
    // release may hit different graphics, provided both lead to the same button.
    if (deliver && press.button && over == press.button && press.button->IsClickable()) press.button->Click();
    return;
  }
  // Releasing over UI cancels a tap begun on a scene object.
  if (!deliver || hit || !press.object.Alive()) return;
  const ObjectRef now = Pick(screen);
  if (now == press.object) Deliver<TapHandler>(now, [](TapHandler& h) { h.OnTap(); });
}

void Input::TapOn(const ObjectRef& object) {
  // No UI or picker test here, but the object must still be active and pass the filter.
  if (!Accepts(object)) return;
  pressedThisFrame_ = true;
  releasedThisFrame_ = true;
  Deliver<TapHandler>(object, [](TapHandler& h) { h.OnTap(); });
}

void Input::ClickOn(const Ref<Button>& button) {
  if (!button || !button->Object().ActiveInHierarchy()) return;
  pressedThisFrame_ = true;
  releasedThisFrame_ = true;
  // Stays empty if no handler is found, and Deliver then does nothing.
  ObjectRef target;
  if (SceneObject* holder = NearestWith<PointerHandler>(&button->Object())) target = holder->Handle();
  SendDown(target);
  SendUp(target);
  // Checked again because the two calls above may have removed or disabled the button.
  if (button && button->IsClickable() && button->IsActiveAndEnabled()) button->Click();
}

ObjectRef Input::Pick(glm::vec2 screen) const {
  if (!picker_) return {};
  ObjectRef object = picker_(screen);
  // A refused object counts as no hit; the picker is not asked for another one behind it.
  return Accepts(object) ? object : ObjectRef();
}

bool Input::Accepts(const ObjectRef& object) const {
  SceneObject* o = object.Get();
  // With no filter set, every active object is accepted.
  return o && o->ActiveInHierarchy() && (!filter_ || filter_(*o));
}

}  // namespace engine
