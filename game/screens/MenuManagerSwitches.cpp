// The sound, music and relaxed-mode switches, remembered in the stored settings.
#include "engine/runtime/Engine.h"
#include "game/screens/MenuManager.h"
#include "game/screens/OverlayKit.h"
#include "game/settings/PlayMode.h"

using overlay::PlaySound;

// Child 0 shows for off and child 1 for on, so the two are always opposite. OnCreate also calls
// this to draw the stored choice, which plays no clip and saves nothing; a null button or one with
// fewer than two children is skipped.
void MenuManager::ButtonStatus(bool isActive, engine::SceneObject* button) {
  if (!button || button->ChildCount() < 2) return;
  button->Child(0).SetActive(!isActive);
  button->Child(1).SetActive(isActive);
}

void MenuManager::SoundOn() {
  ButtonStatus(true, soundButton.Get());
  PlaySound(SoundClip::Open);
  if (SoundManager::instance) SoundManager::instance->OnOffSound(1.f);
  // OnCreate reads this back in the next scene; with nothing stored it assumes 1, so sound starts
  // on.
  GetEngine().GetSettings().SetInt("SoundStatus", 1);
}

void MenuManager::SoundOff() {
  ButtonStatus(false, soundButton.Get());
  PlaySound(SoundClip::Close);
  if (SoundManager::instance) SoundManager::instance->OnOffSound(0.f);
  GetEngine().GetSettings().SetInt("SoundStatus", 0);
}

void MenuManager::MusicOn() {
  ButtonStatus(true, musicButton.Get());
  PlaySound(SoundClip::Open);
  if (SoundManager::instance) SoundManager::instance->OnOffMusic(1.f);
  GetEngine().GetSettings().SetInt("MusicStatus", 1);
}

void MenuManager::MusicOff() {
  ButtonStatus(false, musicButton.Get());
  PlaySound(SoundClip::Close);
  if (SoundManager::instance) SoundManager::instance->OnOffMusic(0.f);
  // Stored apart from SoundStatus, so either switch can be off without the other.
  GetEngine().GetSettings().SetInt("MusicStatus", 0);
}

void MenuManager::RelaxedOn() {
  ButtonStatus(true, relaxedButton.Get());
  PlaySound(SoundClip::Open);
  // Goes through PlayMode, which OnCreate also asks, so the button matches the stored mode after a
  // scene load.
  game::PlayMode::SetRelaxed(GetEngine().GetSettings(), true);
}

void MenuManager::RelaxedOff() {
  ButtonStatus(false, relaxedButton.Get());
  PlaySound(SoundClip::Close);
  game::PlayMode::SetRelaxed(GetEngine().GetSettings(), false);
}
