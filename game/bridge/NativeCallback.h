// NativeCallback: the game's side of the native SDK's result interface. The SDK reports on any
// thread; each known code is handed, as an AdState, to the game thread through the engine's
// queue and reaches callbackAction there in a later frame. Unknown codes are dropped. It never
// runs game code on the reporting thread.
#pragma once

#include <functional>

#include "engine/core/FrameQueue.h"
#include "engine/java/JavaProxy.h"
#include "game/bridge/AdState.h"

namespace VEXA {

class NativeCallback final : public engine::JavaProxy {
 public:
  static constexpr const char* INTERFACE_NAME = "com.vexa.Interface.NativeCallback";

  // Results go through `queue`, which must outlive every report (the engine ends the Java bridge,
  // and with it every path to this object, before its queue).
  explicit NativeCallback(engine::FrameQueue& queue);

  void setListener(std::function<void(AdState)> callback) { callbackAction = std::move(callback); }
  void onResult(int adState);

  void OnCall(std::string_view method, const std::vector<engine::JavaValue>& args) override;

  // Set before the native call and never changed afterwards.
  std::function<void(AdState)> callbackAction;

 private:
  engine::FrameQueue* queue_;
};

}  // namespace VEXA
