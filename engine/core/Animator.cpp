/*
 * Keeps named booleans in a vector searched by name, and stamps each real change with the engine's
 * real-time clock so that readers can ask how long ago it happened. DefineBool sets a starting
 * value without a stamp, while SetBool stamps.
 */
#include "engine/core/Animator.h"

#include "engine/runtime/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Animator::DefineBool(std::string name, bool initial) {
  if (Parameter* p = FindParameter(name)) {
    p->value = initial;
    return;
  }
  parameters_.push_back(Parameter{std::move(name), initial, -1.0});
}

void Animator::SetBool(std::string_view name, bool value) {
  Parameter* p = FindParameter(name);
  if (!p) {
    // Stored with the opposite value so that the comparison below sees a change and stamps the
    // time, even when the first value set is false.
    parameters_.push_back(Parameter{std::string(name), !value, -1.0});
    p = &parameters_.back();
  }
  if (p->value == value) return;
  p->value = value;
  p->changedAt = RealNow();
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = FindParameter(name);
  return p && p->value;
}

double Animator::SecondsSinceChange(std::string_view name) const {
  const Parameter* p = FindParameter(name);
  if (!p || p->changedAt < 0.0) return 1e9;
  return RealNow() - p->changedAt;
}

Animator::Parameter* Animator::FindParameter(std::string_view name) {
  for (Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

double Animator::RealNow() const { return GetEngine().GetTime().Now(Clock::Real); }

}  // namespace engine
