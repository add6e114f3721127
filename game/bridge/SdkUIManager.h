// SdkUIManager: three optional controls of a screen wired to the native SDK: the customer-service
// e-mail label and the more-games button (both shown on the OPPO channel only) and the privacy
// button (its visibility stays as the scene set it). A failing SDK is logged and the screen goes
// on as if it had answered nothing; it never ends the game.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace VEXA {

class SdkUIManager : public engine::ComponentOf<SdkUIManager> {
 public:
  engine::Ref<engine::Text> kefuTxt;
  engine::ObjectRef moreGame;
  engine::ObjectRef privacyBtn;

  void showPrivacy();
  void showMoreGame();

 protected:
  void OnStart() override;

 private:
  bool OnOppo();
};

}  // namespace VEXA
