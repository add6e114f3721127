// SoundManager: plays the game's numbered effect clips and holds the effects and music channels.
//   0 unused        1 switch off / close button   2 switch on / open button
//   3, 4 a combo merge (both, in this order)      5 lose popup shown
//   6 a plain merge 7 a tap on an object          8 the level's objects spawned   9 victory
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class SoundManager : public engine::ComponentOf<SoundManager> {
 public:
  static engine::Ref<SoundManager> instance;

  engine::Ref<engine::AudioSource> music;
  engine::Ref<engine::AudioSource> sound;
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClip;

  // Overlaps whatever the effects channel is playing; the switches only change its volume.
  void PlaySound(int idSound);
  void OnOffSound(float volume);
  void OnOffMusic(float volume);
  void OpenKindButton();
  void CloseKindButton();

  static void ResetStatics() { instance = {}; }

 protected:
  void OnCreate() override;
};
