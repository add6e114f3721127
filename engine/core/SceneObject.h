// Scene objects: a transform in a hierarchy, a name, a tag, an active flag and components.
// The scene owns every object; everything else holds ObjectRef handles.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name, bool isTemplate);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  // Active itself and every parent; templates never are.
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsTemplate() const { return isTemplate_; }
  // A template may leave its heavy parts (a mesh, a collider) to be filled in once, just before
  // its first copy is made: a scene can then hold many templates and pay only for those it copies.
  // `build` makes the parts and may run on a worker thread (Scene::PrepareCopies), so it touches
  // no scene; what it returns puts them in place, on the game thread.
  using Fill = std::function<void()>;
  void FillOnFirstCopy(std::function<Fill()> build) { fillOnFirstCopy_ = std::move(build); }
  bool IsDestroyPending() const { return destroyPending_; }

  // Local transform, relative to the parent.
  glm::vec3 LocalPosition() const { return localPosition_; }
  glm::quat LocalRotation() const { return localRotation_; }
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(glm::vec3 p) { localPosition_ = p; Touch(); }
  void SetLocalRotation(glm::quat r) { localRotation_ = r; Touch(); }
  void SetLocalScale(glm::vec3 s) { localScale_ = s; Touch(); }
  void SetLocalScale(float s) { SetLocalScale(glm::vec3(s)); }

  // World transform.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  glm::mat4 LocalToWorld() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  // Turns by Euler angles in degrees about the object's own axes (z, then x, then y).
  void Rotate(glm::vec3 eulerDegrees);
  // Bumped by every change of this object's own transform (physics uses it to notice moves).
  uint64_t TransformVersion() const { return transformVersion_; }

  SceneObject* Parent() const { return parent_; }
  void SetParent(SceneObject* parent, bool keepWorldTransform = true);
  size_t ChildCount() const { return children_.size(); }
  SceneObject& Child(size_t index) const;
  // Direct child by name, or null.
  SceneObject* FindChild(std::string_view name) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  Ref<T> GetRef() const {
    return Ref<T>(Handle(), GetComponent<T>());
  }
  // First match on this object or below, depth first.
  template <class T>
  T* GetComponentInChildren() const {
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_)
      if (T* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  ObjectRef Handle() const { return ObjectRef(life_); }
  Scene& GetScene() const { return *scene_; }

 private:
  friend class Scene;
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  void Touch() { ++transformVersion_; }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool isTemplate_;
  bool destroyPending_ = false;
  bool keptAcrossLoads_ = false;

  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  uint64_t transformVersion_ = 0;

  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<Lifeline> life_;
  // Completing a template is not a change of what it is: copies of a const template run it.
  mutable std::function<Fill()> fillOnFirstCopy_;
};

// The rotation for Euler angles in degrees: about z, then x, then y.
glm::quat FromEulerDegrees(glm::vec3 degrees);

// A handle to a component from the component itself.
template <class T>
Ref<T> RefOf(T& component) {
  return Ref<T>(component.Object().Handle(), &component);
}

}  // namespace engine
