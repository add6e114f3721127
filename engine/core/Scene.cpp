/*
 * Owns the scene's objects and drives their components from creation to destruction. Objects are
 * built or cloned quietly until GoLive sets live_; from then on, copying or attaching wakes active
 * components at once. Waking runs OnCreate and OnEnable and queues OnStart, and StepFrame steps
 * only components that have started. Destroy merely queues an object; FlushDestroys runs its
 * closing callbacks and frees it. creationOrder_ and pendingStarts_ hold raw pointers into what
 * objects_ owns, so they must be purged before the objects go.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/ParallelFor.h"
#include "engine/runtime/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int index) : engine_(&engine), name_(std::move(name)), index_(index) {}

Scene::~Scene() { TearDown(); }

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), false));
  SceneObject& object = *objects_.back();
  if (parent) object.SetParent(parent, false);
  return object;
}

SceneObject& Scene::CreateTemplate(std::string name) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), true));
  return *objects_.back();
}

void Scene::PrepareCopies(std::span<const SceneObject* const> templates) {
  std::vector<std::function<SceneObject::Fill()>> builds;
  for (const SceneObject* t : templates) {
    // A template listed twice is built once: the first visit empties its fill function, so the
    // second is skipped.
    if (!t || !t->fillOnFirstCopy_) continue;
    builds.push_back(std::move(t->fillOnFirstCopy_));
    t->fillOnFirstCopy_ = nullptr;
  }
  std::vector<SceneObject::Fill> fills(builds.size());
  // Builds may run on several threads at once and must not touch the scene; the fills they return
  // run afterwards, in order, on the calling thread.
  ParallelFor(builds.size(), [&builds, &fills](std::size_t i) { fills[i] = builds[i](); });
  for (const SceneObject::Fill& fill : fills) fill();
}

// No lifecycle callbacks run in here: Copy activates the tree once it is complete and placed, so
// OnCreate finds all the children.
SceneObject& Scene::CloneTree(const SceneObject& source, SceneObject* parent) {
  // A deferred template gets its content before its components are cloned, or this first copy
  // would lack it.
  if (source.fillOnFirstCopy_) {
    const std::function<SceneObject::Fill()> build = std::move(source.fillOnFirstCopy_);
    source.fillOnFirstCopy_ = nullptr;
    build()();
  }
  objects_.push_back(std::make_unique<SceneObject>(*this, source.name_, false));
  SceneObject& copy = *objects_.back();
  copy.tag_ = source.tag_;
  copy.activeSelf_ = source.activeSelf_;
  copy.localPosition_ = source.localPosition_;
  copy.localRotation_ = source.localRotation_;
  copy.localScale_ = source.localScale_;
  copy.parent_ = parent;
  if (parent) parent->children_.push_back(&copy);
  for (const auto& c : source.components_) {
    std::unique_ptr<Component> clone = c->Clone();
    clone->object_ = &copy;
    copy.components_.push_back(std::move(clone));
  }
  for (const SceneObject* child : source.children_) CloneTree(*child, &copy);
  return copy;
}

SceneObject& Scene::Copy(const SceneObject& original, glm::vec3 position, glm::quat rotation, SceneObject* parent) {
  SceneObject& copy = CloneTree(original, parent);
  copy.SetPosition(position);
  copy.SetRotation(rotation);
  if (live_ && copy.ActiveInHierarchy()) ObjectActivated(copy);
  return copy;
}

SceneObject& Scene::Copy(const SceneObject& original) {
  SceneObject* parent = original.isTemplate_ ? nullptr : original.parent_;
  SceneObject& copy = CloneTree(original, parent);
  if (original.isTemplate_ || !parent) {
    copy.localPosition_ = original.Position();
    copy.localRotation_ = original.Rotation();
  }
  if (live_ && copy.ActiveInHierarchy()) ObjectActivated(copy);
  return copy;
}

// The object stays in memory until FlushDestroys, though Find and FindWithTag skip it already.
void Scene::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroys_.push_back(&object);
}

// Sees root objects only, active or not; the earliest in objects_ wins when names repeat.
SceneObject* Scene::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->isTemplate_ && !o->destroyPending_ && !o->parent_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindWithTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  for (const auto& o : objects_)
    if (!o->isTemplate_ && !o->destroyPending_ && o->ActiveInHierarchy() && o->tag_ == tag) found.push_back(o.get());
  return found;
}

// --- lifecycle -----------------------------------------------------------------------------

void Scene::GoLive() {
  live_ = true;
  // Roots in the order the builder made them; each tree depth first.
  std::vector<SceneObject*> roots;
  // Collected first because OnCreate may add to objects_ during the walk.
  for (const auto& o : objects_)
    if (!o->parent_ && !o->isTemplate_) roots.push_back(o.get());
  for (SceneObject* root : roots)
    if (root->ActiveInHierarchy()) ObjectActivated(*root);
  RunPendingStarts();
}

void Scene::ComponentAttached(Component& component) {
  if (live_ && component.Object().ActiveInHierarchy()) Awaken(component);
}

void Scene::Awaken(Component& c) {
  if (c.destroyed_) return;
  if (!c.created_) {
    c.created_ = true;
    creationOrder_.push_back(&c);
    c.OnCreate();
  }
  // OnCreate may have disabled the component or deactivated its object, hence the fresh check.
  if (c.enabled_ && c.Object().ActiveInHierarchy()) TurnOn(c);
}

void Scene::TurnOn(Component& c) {
  if (c.on_ || c.destroyed_) return;
  c.on_ = true;
  c.OnEnable();
  // OnEnable may switch the component off again. startQueued_ prevents a second entry when it goes
  // off and on before its start.
  if (c.on_ && !c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
  }
}

void Scene::TurnOff(Component& c) {
  if (!c.on_) return;
  c.on_ = false;
  c.OnDisable();
}

void Scene::ObjectActivated(SceneObject& object) {
  // Index loops: a creation call may add components or children.
  for (size_t i = 0; i < object.components_.size(); ++i) Awaken(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject* child = object.children_[i];
    if (child->activeSelf_) ObjectActivated(*child);
  }
}

void Scene::ObjectDeactivated(SceneObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) TurnOff(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject* child = object.children_[i];
    if (child->activeSelf_) ObjectDeactivated(*child);
  }
}

void Scene::RunPendingStarts() {
  // Starts may copy objects whose components queue starts of their own: those run here too.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    // Unqueued even when skipped: a component that is off now keeps started_ false and queues
    // again at its next TurnOn.
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_ || !c->on_) continue;
    c->started_ = true;
    c->OnStart();
  }
  pendingStarts_.clear();
}

void Scene::StepFrame() {
  // The count is fixed up front, so components created during this step wait for the next one.
  const size_t count = creationOrder_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = creationOrder_[i];
    if (c->on_ && c->started_ && !c->destroyed_) c->OnFrame();
  }
}

void Scene::FlushDestroys() {
  if (pendingDestroys_.empty()) return;
  std::vector<SceneObject*> doomed;
  // OnDestroy may destroy more objects; keep going until nothing is pending.
  while (!pendingDestroys_.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(pendingDestroys_);
    for (SceneObject* root : batch) {
      std::vector<SceneObject*> tree{root};
      for (size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* child : tree[i]->children_) tree.push_back(child);
      for (SceneObject* o : tree) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) {
          // A child queued on its own as well as through its parent can be met twice; its
          // components are closed once.
          if (c->destroyed_) continue;
          TurnOff(*c);
          c->destroyed_ = true;
          if (c->created_) c->OnDestroy();
        }
        // Cleared only after the callbacks, so handles to this object still resolve during its own
        // OnDestroy.
        o->life_->object = nullptr;
        doomed.push_back(o);
      }
      if (root->parent_ && !root->parent_->destroyPending_) std::erase(root->parent_->children_, root);
    }
  }
  // The predicates read the components, so both lists are purged before objects_ frees them.
  std::erase_if(creationOrder_, [](Component* c) { return c->destroyed_; });
  std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyPending_; });
}

void Scene::TearDown() {
  // This pass finishes the OnDisable calls before the first OnDestroy, and the lifelines are
  // cleared after both. Components that were never created are not listed and get neither.
  for (Component* c : creationOrder_) {
    if (c->destroyed_) continue;
    TurnOff(*c);
  }
  for (Component* c : creationOrder_) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    c->OnDestroy();
  }
  for (auto& o : objects_) o->life_->object = nullptr;
  creationOrder_.clear();
  pendingStarts_.clear();
  pendingDestroys_.clear();
  objects_.clear();
  live_ = false;
}

// Call this before the new scene creates components: adopted ones are appended to creationOrder_,
// so they come first only if it is still empty.
void Scene::AdoptKeptObjects(Scene& from) {
  std::vector<SceneObject*> kept;
  for (const auto& o : from.objects_) {
    const SceneObject* root = o.get();
    while (root->parent_) root = root->parent_;
    // The root's flag decides for its whole tree.
    if (root->keptAcrossLoads_ && !o->destroyPending_) kept.push_back(o.get());
  }
  if (kept.empty()) return;
  auto isKept = [&](const SceneObject* o) { return std::find(kept.begin(), kept.end(), o) != kept.end(); };
  for (auto& o : from.objects_) {
    if (!isKept(o.get())) continue;
    o->scene_ = this;
    objects_.push_back(std::move(o));
  }
  std::erase_if(from.objects_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
  // Kept components go on being stepped, ahead of the new scene's.
  for (Component* c : from.creationOrder_)
    if (isKept(c->object_)) creationOrder_.push_back(c);
  // Left in the old list, they would get OnDestroy when that scene is torn down.
  std::erase_if(from.creationOrder_, [&](Component* c) { return isKept(c->object_); });
  for (Component* c : from.pendingStarts_)
    if (isKept(c->object_)) pendingStarts_.push_back(c);
  std::erase_if(from.pendingStarts_, [&](Component* c) { return isKept(c->object_); });
}

}  // namespace engine
