/*
 * Sets up the screen's SDK controls once at start, then forwards button presses to Sdk. Native
 * calls go through Ask or Try, which stop exceptions here, so one failed call does not keep the
 * remaining controls from being set up.
 */
#include "game/bridge/SdkUIManager.h"

#include <exception>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bridge/Sdk.h"

namespace VEXA {

namespace {

void LogFailure(engine::Engine& engine, const char* what, const std::exception& e) {
  engine.GetLog().Error(std::string("VEXA_GAME ") + what + " failed: " + e.what());
}

// One native question; a failure is one error line, and the answer is `fallback`.
template <class Fn, class T>
T Ask(engine::Engine& engine, const char* what, Fn fn, T fallback) {
  try {
    return fn();
  } catch (const std::exception& e) {
    LogFailure(engine, what, e);
    return fallback;
  }
}

// The counterpart of Ask for calls that have no answer to replace.
template <class Fn>
void Try(engine::Engine& engine, const char* what, Fn fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogFailure(engine, what, e);
  }
}

// Reuses a button the scene already placed, so the listener joins that one and no second Button is
// added.
engine::Button& ButtonOn(engine::SceneObject& object) {
  if (auto* button = object.GetComponent<engine::Button>()) return *button;
  return object.AddComponent<engine::Button>();
}

}  // namespace

// A failed query falls back to NO, which compares unequal to OPPO, so the controls that depend on
// it are hidden. The channel is queried afresh on each call.
bool SdkUIManager::OnOppo() {
  engine::Engine& engine = GetEngine();
  return Ask(engine, "getChannel", [&] { return Sdk::getChannel(engine); }, Channel::NO) == Channel::OPPO;
}

void SdkUIManager::OnStart() {
  engine::Engine& engine = GetEngine();
  // The listeners capture this handle instead of a raw pointer and test it on each press, so a
  // press after the component is gone does nothing.
  const engine::Ref<SdkUIManager> self = engine::RefOf(*this);
  if (engine::Text* label = kefuTxt.Get()) {
    label->SetText(Ask(engine, "getServiceEmail", [&] { return Sdk::getServiceEmail(engine); }, std::string()));
    label->Object().SetActive(OnOppo());
  }
  if (engine::SceneObject* more = moreGame.Get()) {
    more->SetActive(OnOppo());
    ButtonOn(*more).AddListener("showMoreGame", [self] {
      if (self) self->showMoreGame();
    });
  }
  if (engine::SceneObject* privacy = privacyBtn.Get()) {
    ButtonOn(*privacy).AddListener("showPrivacy", [self] {
      if (self) self->showPrivacy();
    });
  }
}

void SdkUIManager::showPrivacy() {
  engine::Engine& engine = GetEngine();
  Try(engine, "showPrivacy", [&] { Sdk::showPrivacy(engine); });
}

void SdkUIManager::showMoreGame() {
  engine::Engine& engine = GetEngine();
  Try(engine, "showMoreGame", [&] { Sdk::showMoreGame(engine); });
}

}  // namespace VEXA
