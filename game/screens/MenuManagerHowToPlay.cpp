// The how-to pages: a layer of its own that opens over any screen and closes on its last page.
#include "engine/runtime/Engine.h"
#include "game/screens/MenuManager.h"
#include "game/core/GameManager.h"
#include "game/screens/OverlayKit.h"

using overlay::SetActive;
using overlay::SetBool;

void MenuManager::HowToPlayButton() {
  if (!HowToPlayPanel()) return;
  // Opened again while it closes: the pending close would hide it.
  if (howToPlayClose_) StopRoutine(howToPlayClose_);
  howToPlayClose_ = 0;
  howToPlayIndex = 1;
  SetActive(HowToPlayPanel(), true);
  SetBool(howToPlayAnim.Get(), "help", true);
  howTo_ = HowTo::Open;
}

void MenuManager::IKnowButton() {
  // A second press on the last page would leave a stale close behind to hide the screen later.
  if (!howToPlayScreen || howTo_ != HowTo::Open) return;
  engine::SceneObject& screen = *howToPlayScreen;
  const int pages = static_cast<int>(screen.ChildCount());
  if (howToPlayIndex <= pages - 1) {
    screen.Child(static_cast<size_t>(howToPlayIndex)).SetActive(true);
    ++howToPlayIndex;
    return;
  }
  for (int i = 1; i < pages; ++i) screen.Child(static_cast<size_t>(i)).SetActive(false);
  SetBool(howToPlayAnim.Get(), "help", false);
  howTo_ = HowTo::Closing;
  howToPlayClose_ = StartRoutine(DelayHowToPlayAnim());
}

engine::Routine MenuManager::DelayHowToPlayAnim() {
  co_await engine::WaitRealSeconds(0.7f);
  howToPlayClose_ = 0;
  CloseHowToPlay();
}

void MenuManager::CloseHowToPlay() {
  if (howTo_ == HowTo::Closed || !howToPlayScreen) return;
  if (howToPlayClose_) StopRoutine(howToPlayClose_);
  howToPlayClose_ = 0;
  for (size_t i = 1; i < howToPlayScreen->ChildCount(); ++i) howToPlayScreen->Child(i).SetActive(false);
  SetBool(howToPlayAnim.Get(), "help", false);
  SetActive(howToPlayScreen, false);
  howToPlayIndex = 1;
  howTo_ = HowTo::Closed;
}

// The very first level a player ever starts opens the pages by itself, once: the mark is stored
// as the screen opens, so a restart or a later first level never shows them unasked.
void MenuManager::ShowHowToPlayOnFirstPlay() {
  if (!GameManager::instance || GameManager::levelNo != 0 || !HowToPlayPanel()) return;
  engine::Settings& settings = GetEngine().GetSettings();
  if (settings.GetInt("HowToSeen", 0) != 0) return;
  settings.SetInt("HowToSeen", 1);
  // The pages are a child of the overlay container, which is hidden during play.
  SetActive(menu, true);
  HowToPlayButton();
}
