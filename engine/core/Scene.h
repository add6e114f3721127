// A scene: the objects of one loaded level or menu, their templates, and the order in which
// their components are created, started and stepped. Built by a scene builder while dormant,
// then brought to life by the engine: every creation, then every start, then the frames.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  Engine& GetEngine() const { return *engine_; }
  bool IsLive() const { return live_; }

  // A new object, active, at the origin. In a live scene its components start their lives as
  // they are added; while the scene is being built they wait for the scene to go live.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // A dormant object that is only ever copied: no lifecycle calls, no frames, no physics.
  SceneObject& CreateTemplate(std::string name);
  // Deep copy of `original` (its children and components) at a world position and rotation.
  SceneObject& Copy(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                    SceneObject* parent = nullptr);
  // Deep copy with the original's transform and parent.
  SceneObject& Copy(const SceneObject& original);
  // Fills the templates among `templates` that wait for their first copy (FillOnFirstCopy),
  // building on a few threads at once: the copies that follow then build nothing.
  void PrepareCopies(std::span<const SceneObject* const> templates);
  // Destroys the object and its children at the end of the frame.
  void Destroy(SceneObject& object);

  // First live root object with this name, or null.
  SceneObject* Find(std::string_view name) const;
  std::vector<SceneObject*> FindWithTag(std::string_view tag) const;
  // First component of this type in creation order (live objects only), or null.
  template <class T>
  T* FindComponent() const {
    for (const auto& o : objects_)
      if (!o->isTemplate_ && !o->destroyPending_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Every component that has had its creation call, in that order (frames step them in it).
  const std::vector<Component*>& CreationOrder() const { return creationOrder_; }
  // Every object, templates included, in the order they were made.
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Component;

  void GoLive();
  void RunPendingStarts();
  void StepFrame();
  void FlushDestroys();
  void TearDown();
  void AdoptKeptObjects(Scene& from);

  void ObjectActivated(SceneObject& object);
  void ObjectDeactivated(SceneObject& object);
  void ComponentAttached(Component& component);
  void Awaken(Component& component);
  void TurnOn(Component& component);
  void TurnOff(Component& component);
  SceneObject& CloneTree(const SceneObject& source, SceneObject* parent);

  Engine* engine_;
  std::string name_;
  int index_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> creationOrder_;
  std::vector<Component*> pendingStarts_;
  std::vector<SceneObject*> pendingDestroys_;
};

}  // namespace engine
