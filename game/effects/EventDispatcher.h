// A small publish-and-subscribe bus: a component announces an event by its number without
// knowing who listens. Made on first use in the loaded scene; the first dispatcher wins.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/effects/EventID.h"

namespace engine {
class Scene;
}

namespace Observer {

// A listener is known by its target object and the name of its method, so that an equal
// callback can be removed later.
struct EventCallback {
  const void* target = nullptr;
  std::string method;
  std::function<void(const std::any&)> call;

  bool SameAs(const EventCallback& other) const { return target == other.target && method == other.method; }
};

class EventDispatcher : public engine::ComponentOf<EventDispatcher> {
 public:
  static constexpr const char* kObjectName = "Singleton - EventDispatcher";

  // The live dispatcher, made in `scene` first if there is none.
  static EventDispatcher& Instance(engine::Scene& scene);
  static bool HasInstance();
  static void ResetStatics();

  void RegisterListener(EventID eventID, EventCallback callback);
  void PostEvent(EventID eventID, const std::any& param = {});
  void RemoveListener(EventID eventID, const EventCallback& callback);
  void ClearAllListener();

  // How many registrations an event has; -1 when it has no entry at all.
  int ListenerCount(EventID eventID) const;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  static engine::Ref<EventDispatcher> s_instance;
  std::map<EventID, std::vector<EventCallback>> _listeners;
};

// Calls on any component, each through Instance in that component's scene.
struct EventDispatcherExtension {
  static void RegisterListener(engine::Component& listener, EventID eventID, EventCallback callback);
  static void PostEvent(engine::Component& listener, EventID eventID, const std::any& param);
  static void PostEvent(engine::Component& sender, EventID eventID);
};

}  // namespace Observer
