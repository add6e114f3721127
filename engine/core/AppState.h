// Tells whoever listens when the app goes to the background or comes back (window focus and
// minimising on the desktop, the activity's pause and resume on a phone). Game thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

enum class AppState { Foreground, Background };

class AppStateNotifier {
 public:
  using Listener = std::function<void(AppState)>;
  // The id ends the subscription; a listener that dies before the notifier must use it.
  int Subscribe(Listener listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  // Repeated reports of the same state are passed on once.
  void Notify(AppState state) {
    if (state == state_) return;
    state_ = state;
    // A copy: a listener may subscribe or leave while being told.
    const auto now = listeners_;
    for (const auto& [id, listener] : now) listener(state);
  }
  AppState Current() const { return state_; }

 private:
  AppState state_ = AppState::Foreground;
  int lastId_ = 0;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace engine
