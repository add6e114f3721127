/*
 * Passes events from senders to registered callbacks through one shared dispatcher. Instance
 * creates it on first use, OnCreate claims the static reference, and OnDestroy gives it up along
 * with the listeners. The extension functions find the dispatcher through a component's scene, so
 * even posting can create one.
 */
#include "game/effects/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Observer {

engine::Ref<EventDispatcher> EventDispatcher::s_instance;

void EventDispatcher::ResetStatics() { s_instance = {}; }

bool EventDispatcher::HasInstance() { return s_instance.Alive(); }

EventDispatcher& EventDispatcher::Instance(engine::Scene& scene) {
  if (!s_instance) {
    engine::SceneObject& holder = scene.CreateObject(kObjectName);
    EventDispatcher& made = holder.AddComponent<EventDispatcher>();
    if (!scene.IsLive()) s_instance = engine::RefOf(made);  // a scene being built has no creation calls yet
  }
  return *s_instance;
}

void EventDispatcher::OnCreate() {
  // A second dispatcher removes its own holder object. Its OnDestroy then returns early, so the
  // first one's listeners stay.
  if (s_instance && s_instance.Get() != this) {
    GetScene().Destroy(Object());
    return;
  }
  s_instance = engine::RefOf(*this);
}

void EventDispatcher::OnDestroy() {
  if (s_instance.Get() != this) return;
  ClearAllListener();
  s_instance = {};
}

// Duplicates are kept: a callback registered twice is called twice per event and needs two
// removals.
void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback) {
  _listeners[eventID].push_back(std::move(callback));
}

void EventDispatcher::PostEvent(EventID eventID, const std::any& param) {
  auto it = _listeners.find(eventID);
  if (it == _listeners.end()) return;
  // RemoveListener can leave an empty list behind; the next post drops it, and ListenerCount goes
  // from 0 to -1.
  if (it->second.empty()) {
    _listeners.erase(it);
    return;
  }
  // A callback may register or remove listeners; call the list as it was when posted.
  const std::vector<EventCallback> callbacks = it->second;
  // Because of the copy, a listener removed during the post is still called this time, and one
  // added waits for the next post.
  for (const EventCallback& c : callbacks)
    if (c.call) c.call(param);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
  auto it = _listeners.find(eventID);
  if (it == _listeners.end()) return;
  auto& list = it->second;
  // Searches from the back, so the newest equal registration goes first. A reverse iterator's base
  // is one past its element, hence the next: a match at index 1 has base 2, and the one after it
  // has base 1.
  auto last = std::find_if(list.rbegin(), list.rend(), [&](const EventCallback& c) { return c.SameAs(callback); });
  if (last != list.rend()) list.erase(std::next(last).base());
}

void EventDispatcher::ClearAllListener() { _listeners.clear(); }

// -1 means the event has no list at all, 0 that its list is empty.
int EventDispatcher::ListenerCount(EventID eventID) const {
  auto it = _listeners.find(eventID);
  return it == _listeners.end() ? -1 : static_cast<int>(it->second.size());
}

void EventDispatcherExtension::RegisterListener(engine::Component& listener, EventID eventID, EventCallback callback) {
  EventDispatcher::Instance(listener.GetScene()).RegisterListener(eventID, std::move(callback));
}

void EventDispatcherExtension::PostEvent(engine::Component& listener, EventID eventID, const std::any& param) {
  EventDispatcher::Instance(listener.GetScene()).PostEvent(eventID, param);
}

void EventDispatcherExtension::PostEvent(engine::Component& sender, EventID eventID) {
  EventDispatcher::Instance(sender.GetScene()).PostEvent(eventID, {});
}

}  // namespace Observer
