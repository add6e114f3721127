// Components: behaviour attached to scene objects. The engine calls, in this order over a
// component's life: OnCreate (when its object is first active in a live scene), OnEnable,
// OnStart (before its first frame), OnFrame (every frame while active and enabled), OnDisable,
// OnDestroy. A component never outlives its object and is copied with it (deep copy of fields).
#pragma once

#include <functional>
#include <memory>

#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;

class Component {
 public:
  Component() = default;
  // Copies the scene-set values; lifecycle state starts afresh on the copy.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& Object() const;
  Scene& GetScene() const;
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in a live scene.
  bool IsActiveAndEnabled() const { return on_; }

  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  // Calls `fn` after `seconds` on `clock`, unless this component's object is gone by then.
  void Invoke(std::function<void()> fn, float seconds, Clock clock);

  virtual std::unique_ptr<Component> Clone() const = 0;

 protected:
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnFrame() {}
  virtual void OnDestroy() {}

 private:
  friend class Scene;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool on_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
};

// Base for concrete components: gives them Clone() through their copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
