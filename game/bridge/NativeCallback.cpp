/*
 * Turns a Java call into a queued AdState: OnCall checks name and arguments, then onResult filters
 * the code and posts the listener.
 */
#include "game/bridge/NativeCallback.h"

#include <stdexcept>
#include <string>

namespace VEXA {

NativeCallback::NativeCallback(engine::FrameQueue& queue) : JavaProxy(INTERFACE_NAME), queue_(&queue) {}

void NativeCallback::onResult(int adState) {
  if (!callbackAction) return;
  // Codes 0 to 4 pass; -1 or 5 is dropped before the cast.
  if (adState < static_cast<int>(AdState::ERROR) || adState > static_cast<int>(AdState::CLICK)) return;
  // The action is copied, so the queued work does not use this object.
  queue_->Post([action = callbackAction, state = static_cast<AdState>(adState)] { action(state); });
}

void NativeCallback::OnCall(std::string_view method, const std::vector<engine::JavaValue>& args) {
  if (method != "onResult" || args.size() != 1 || !std::holds_alternative<int32_t>(args[0]))
    throw std::invalid_argument(std::string(INTERFACE_NAME) + " has no method " + std::string(method) +
                                " with these arguments");
  onResult(std::get<int32_t>(args[0]));
}

}  // namespace VEXA
