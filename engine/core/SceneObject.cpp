/*
 * Works out transforms and keeps the hierarchy consistent. Only local values are stored: world
 * getters recurse up the parents on each call, and world setters convert back to local. SetActive
 * and SetParent compare ActiveInHierarchy before and after, and call on a live scene only when the
 * answer flips.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Scene.h"

namespace engine {

glm::quat FromEulerDegrees(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first. For (90, 90, 0), the vector (0, 0, 1) goes to (0, -1, 0)
  // about x and stays there about y; the reverse order would give (1, 0, 0).
  return qy * qx * qz;
}

SceneObject::SceneObject(Scene& scene, std::string name, bool isTemplate)
    : scene_(&scene), name_(std::move(name)), isTemplate_(isTemplate), life_(std::make_shared<Lifeline>()) {
  life_->object = this;
}

// Handles share the lifeline and can outlive the object, so it is emptied here.
SceneObject::~SceneObject() { life_->object = nullptr; }

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_ || o->isTemplate_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  const bool now = ActiveInHierarchy();
  // Under an inactive parent the flag changes but nothing is called; the parent's own activation
  // reads the flag later.
  if (!scene_->IsLive() || was == now) return;
  if (now) scene_->ObjectActivated(*this);
  else scene_->ObjectDeactivated(*this);
}

glm::mat4 SceneObject::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.f), localScale_);
  return parent_ ? parent_->LocalToWorld() * local : local;
}

glm::vec3 SceneObject::Position() const {
  if (!parent_) return localPosition_;
  return glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1.f));
}

glm::quat SceneObject::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis and ignores rotation: a child turned 90 degrees about z under scale (2,
// 1, 1) still reports (2, 1, 1).
glm::vec3 SceneObject::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void SceneObject::SetPosition(glm::vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  SetLocalPosition(glm::vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1.f)));
}

void SceneObject::SetRotation(glm::quat world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

void SceneObject::Rotate(glm::vec3 eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; normalizing stops rounding errors
  // from building up over repeated turns.
  SetLocalRotation(glm::normalize(localRotation_ * FromEulerDegrees(eulerDegrees)));
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldTransform) {
  if (parent == parent_) return;
  TK_ASSERT(!parent || &parent->GetScene() == scene_, "parent must be in the same scene");
  // A cycle would make every walk up the parents endless.
  for (const SceneObject* p = parent; p; p = p->parent_) TK_ASSERT(p != this, "parenting would make a cycle");
  const bool was = ActiveInHierarchy();
  // World values must be read before parent_ changes, since they are computed through it.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldTransform) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 parentScale = parent_ ? parent_->LossyScale() : glm::vec3(1.f);
    // World scale 2 under a parent of scale 4 becomes local scale 0.5.
    SetLocalScale(worldScale / parentScale);
  }
  // Needed when the local transform is kept: no setter has run, yet the world transform may have
  // changed.
  Touch();
  const bool now = ActiveInHierarchy();
  if (scene_->IsLive() && was != now) {
    if (now) scene_->ObjectActivated(*this);
    else scene_->ObjectDeactivated(*this);
  }
}

SceneObject& SceneObject::Child(size_t index) const {
  TK_ASSERT(index < children_.size(), "child index " + std::to_string(index) + " out of range for '" + name_ + "'");
  return *children_[index];
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (SceneObject* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Owner and list entry come first, because ComponentAttached may call OnCreate at once.
  c.object_ = this;
  components_.push_back(std::move(component));
  scene_->ComponentAttached(c);
}

}  // namespace engine
