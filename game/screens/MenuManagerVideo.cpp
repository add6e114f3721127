// The lose popup's continue by video: the native SDK shows a rewarded video and reports on the
// game thread (through the frame queue); a SUCC continues the popup that asked for it, once,
// 0.1 s of game time later. Off Android the video button is shown unavailable.
#include <exception>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/bridge/Sdk.h"
#include "game/hud/GameOverTimer.h"
#include "game/screens/MenuManager.h"

namespace {
constexpr float kVideoContinueDelay = 0.1f;
constexpr glm::vec4 kUnavailableColour{0.55f, 0.55f, 0.60f, 1.f};
}  // namespace

void MenuManager::ContinueButtonAds() {
  if (!ContinueAllowed()) return;
  const engine::Ref<MenuManager> self = engine::RefOf(*this);
  const unsigned popup = losePopupShown_;
  // Held by the native side, perhaps past this scene: it reaches the menu only through a handle.
  VEXA::Sdk::Callback onResult = [self, popup](VEXA::AdState state) {
    if (MenuManager* menu = self.Get()) menu->OnVideoResult(popup, state);
  };
  try {
    VEXA::Sdk::showVideo(GetEngine(), std::move(onResult));
  } catch (const std::exception& e) {
    // A failing SDK must not end the game: as if no video had come, the popup stays.
    GetEngine().GetLog().Error(std::string("VEXA_GAME showVideo failed: ") + e.what());
  }
}

void MenuManager::OnVideoResult(unsigned popup, VEXA::AdState state) {
  if (state != VEXA::AdState::SUCC) return;
  // Only the popup that asked, only once, and only while it still offers a continue.
  if (popup != losePopupShown_ || !ContinueAllowed()) return;
  videoGranted_ = popup;
  // The video has paid: the countdown must not send the player home in the wait.
  if (GameOverTimer* countdown = losePopup ? losePopup->GetComponent<GameOverTimer>() : nullptr)
    countdown->ringtimerIsRunning = false;
  std::function<void()> action = [this] {
    if (screen_ == Screen::Lose && exit_ == Exit::None) Continue();
  };
  StartRoutine(ShowVideoCbk(std::move(action)));
}

engine::Routine MenuManager::ShowVideoCbk(std::function<void()> action) {
  co_await engine::WaitSeconds(kVideoContinueDelay);
  if (action) action();
}

void MenuManager::ShowVideoAvailability() {
  if (!videoButton) return;
  const bool available = GetEngine().GetPlatform().IsAndroid();
  if (auto* button = videoButton->GetComponent<engine::Button>()) button->interactable = available;
  if (!available)
    if (auto* image = videoButton->GetComponent<engine::Image>()) image->colour = kUnavailableColour;
  if (engine::SceneObject* label = videoButton->FindChild("Label")) label->SetActive(available);
  if (engine::SceneObject* note = videoButton->FindChild("Unavailable")) note->SetActive(!available);
}
