// SoundManager: plays the game's effect clips (named in SoundClip) and holds the effects and
// music channels. It never tests the switches: muting is by channel volume only.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/audio/SoundClip.h"

class SoundManager : public engine::ComponentOf<SoundManager> {
 public:
  static engine::Ref<SoundManager> instance;

  engine::Ref<engine::AudioSource> music;
  engine::Ref<engine::AudioSource> sound;
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClip;

  // Overlaps whatever the effects channel is playing; the switches only change its volume.
  void PlaySound(int idSound);
  void PlaySound(SoundClip clip);
  void OnOffSound(float volume);
  void OnOffMusic(float volume);
  void OpenKindButton();
  void CloseKindButton();

  static void ResetStatics() { instance = {}; }

 protected:
  void OnCreate() override;
};
