// A clickable UI element. Each click listener is bound under the name of the operation it runs
// ("PauseGame"), so tools and tests can find the button that runs an operation and press it the
// way a player would. Clicks arrive from engine::Input; the button never reads the pointer itself.
//
// Copying an object copies its listeners as they are: a listener that captured a component of
// the original still calls that component, so templates should bind in the builder of each copy.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class Button : public ComponentOf<Button> {
 public:
  struct Listener {
    std::string operation;
    std::function<void()> call;
  };

  // A button that is not interactable still takes pointer hits but never clicks.
  bool interactable = true;

  void AddListener(std::string operation, std::function<void()> call);
  void RemoveAllListeners() { listeners_.clear(); }
  const std::vector<Listener>& Listeners() const { return listeners_; }
  bool IsBoundTo(std::string_view operation) const;

  // Runs every listener in the order added, whatever the button's state (Input checks that).
  // Listeners added or removed meanwhile take effect from the next click.
  void Click();
  // Active in the hierarchy, enabled and interactable.
  bool IsClickable() const;

  // Every clickable button of the scene bound to `operation`, in the order the objects were made.
  static std::vector<Ref<Button>> FindBound(const Scene& scene, std::string_view operation);

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
