/*
 * Plays clips by index on the effects channel and sets each channel's volume; an unset channel is
 * skipped silently.
 */
#include "game/audio/SoundManager.h"

#include <string>

#include "engine/runtime/Engine.h"

engine::Ref<SoundManager> SoundManager::instance;

// The manager created last becomes the instance.
void SoundManager::OnCreate() { instance = engine::RefOf(*this); }

void SoundManager::PlaySound(int idSound) {
  // With 10 clips, 0 to 9 pass; -1 and 10 are logged and play nothing.
  if (idSound < 0 || idSound >= static_cast<int>(audioClip.size())) {
    GetEngine().GetLog().Error("PlaySound: no clip number " + std::to_string(idSound));
    return;
  }
  if (sound) sound->PlayOneShot(audioClip[idSound], 1.f);
}

void SoundManager::PlaySound(SoundClip clip) { PlaySound(static_cast<int>(clip)); }

void SoundManager::OnOffSound(float volume) {
  if (sound) sound->SetVolume(volume);
}

void SoundManager::OnOffMusic(float volume) {
  if (music) music->SetVolume(volume);
}

void SoundManager::OpenKindButton() { PlaySound(SoundClip::Open); }

void SoundManager::CloseKindButton() { PlaySound(SoundClip::Close); }
