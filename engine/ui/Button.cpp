/*
 * Keeps named click listeners, runs them, and searches a scene for buttons by operation. FindBound
 * selects with IsClickable and IsBoundTo, while Click checks neither.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

void Button::AddListener(std::string operation, std::function<void()> call) {
  TK_ASSERT(call, "a button listener needs a function to call");
  listeners_.push_back({std::move(operation), std::move(call)});
}

// The name must match exactly, case included, and one matching listener is enough.
bool Button::IsBoundTo(std::string_view operation) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Listener& l) { return l.operation == operation; });
}

void Button::Click() {
  // Iterates over a copy, because a listener that adds or removes listeners would invalidate
  // iterators into the member vector.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& l : listeners) l.call();
}

bool Button::IsClickable() const { return interactable && Enabled() && Object().ActiveInHierarchy(); }

std::vector<Ref<Button>> Button::FindBound(const Scene& scene, std::string_view operation) {
  std::vector<Ref<Button>> found;
  for (const auto& object : scene.Objects()) {
    // Skipped before their components are examined, so neither kind can supply a match.
    if (object->IsTemplate() || object->IsDestroyPending()) continue;
    for (const auto& component : object->Components())
      if (auto* button = dynamic_cast<Button*>(component.get()))
        if (button->IsClickable() && button->IsBoundTo(operation)) found.push_back(RefOf(*button));
  }
  return found;
}

}  // namespace engine
