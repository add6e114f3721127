// Weak handles to scene objects and their components. A handle knows when its object is gone;
// dereferencing a dead handle is a checked error, never undefined behaviour.
#pragma once

#include <memory>

#include "engine/core/Assert.h"

namespace engine {

class SceneObject;

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct Lifeline {
  SceneObject* object = nullptr;
};

class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(std::shared_ptr<Lifeline> life) : life_(std::move(life)) {}

  bool Alive() const { return life_ && life_->object; }
  explicit operator bool() const { return Alive(); }
  // Never set, as opposed to set and since destroyed.
  bool Empty() const { return !life_; }

  SceneObject* Get() const { return Alive() ? life_->object : nullptr; }
  SceneObject& operator*() const { return Checked(); }
  SceneObject* operator->() const { return &Checked(); }

  // Same object, alive or not.
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.life_ == b.life_; }
  const std::shared_ptr<Lifeline>& Life() const { return life_; }

 private:
  SceneObject& Checked() const {
    TK_ASSERT(Alive(), "dereferenced a handle to a destroyed or unset object");
    return *life_->object;
  }
  std::shared_ptr<Lifeline> life_;
};

// A component on an object; alive while its object is.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(ObjectRef object, T* component) : object_(std::move(object)), component_(component) {}
  template <class U>
  Ref(const Ref<U>& other) : object_(other.Object()), component_(other.Raw()) {}  // NOLINT: upcast

  bool Alive() const { return component_ && object_.Alive(); }
  explicit operator bool() const { return Alive(); }
  T* Get() const { return Alive() ? component_ : nullptr; }
  T& operator*() const { return Checked(); }
  T* operator->() const { return &Checked(); }
  const ObjectRef& Object() const { return object_; }
  T* Raw() const { return component_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.component_ == b.component_ && a.object_ == b.object_; }

 private:
  T& Checked() const {
    TK_ASSERT(Alive(), "dereferenced a handle to a component of a destroyed or unset object");
    return *component_;
  }
  ObjectRef object_;
  T* component_ = nullptr;
};

}  // namespace engine
