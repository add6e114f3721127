// What every ad of an ads SDK has: a response text, a destroy call and a set of event handlers.
// Handlers may be replaced on the game thread while the SDK raises them on its own; the swap and
// the raise never race. Raise() is the SDK's side (an implementation or a test playing the SDK).
#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "engine/ads/AdTypes.h"

namespace engine {

class AdObject {
 public:
  virtual ~AdObject() = default;

  // The network's description of the answer; empty when it gave none.
  virtual std::string ResponseInfo() const = 0;
  virtual void Destroy() = 0;

  void SetEvents(AdEvents events) {
    const std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }

  // Runs one handler, outside the lock; false when none is attached.
  template <class Handler, class... Args>
  bool Raise(Handler AdEvents::*which, Args&&... args) const {
    Handler handler;
    {
      const std::lock_guard lock(mutex_);
      handler = events_.*which;
    }
    if (!handler) return false;
    handler(std::forward<Args>(args)...);
    return true;
  }

 private:
  mutable std::mutex mutex_;
  AdEvents events_;
};

}  // namespace engine
