// What an ad wrapper's SDK handlers may use, on whatever thread the SDK raises them: the log,
// which is safe anywhere, and the frame queue, which runs the wrapper's own work on the game
// thread at the next frame, and only if the wrapper still exists by then. A handler never reads
// or writes a wrapper's fields itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/runtime/Engine.h"

template <class Wrapper>
class AdThreadLink {
 public:
  explicit AdThreadLink(Wrapper& wrapper)
      : log_(&wrapper.GetEngine().GetLog()), queue_(&wrapper.GetEngine().Queue()), self_(engine::RefOf(wrapper)) {}

  void Info(std::string_view text) const { log_->Info(text); }
  void Error(std::string_view text) const { log_->Error(text); }

  template <class Work>
  void OnGameThread(Work work) const {
    queue_->Post([self = self_, work = std::move(work)]() mutable {
      if (Wrapper* wrapper = self.Get()) work(*wrapper);
    });
  }

 private:
  engine::Log* log_;
  engine::FrameQueue* queue_;
  engine::Ref<Wrapper> self_;
};

// "{amount} {currency}" as the paid lines print it.
inline std::string PaidText(const engine::AdValue& value) {
  return std::to_string(value.amount) + " " + value.currencyCode;
}
