// Tells whoever listens when the app goes to the background or comes back (window focus and
// minimising on the desktop, the activity's pause and resume on a phone).
#pragma once

#include <functional>
#include <vector>

namespace engine {

enum class AppState { Foreground, Background };

class AppStateNotifier {
 public:
  using Listener = std::function<void(AppState)>;
  void Subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }
  // Repeated reports of the same state are passed on once.
  void Notify(AppState state) {
    if (state == state_) return;
    state_ = state;
    for (const Listener& l : listeners_) l(state);
  }
  AppState Current() const { return state_; }

 private:
  AppState state_ = AppState::Foreground;
  std::vector<Listener> listeners_;
};

}  // namespace engine
