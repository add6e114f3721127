// AudioSource: a sound channel on a scene object. One-shots overlap on it; a source set to loop
// and play on start (the music) starts when its scene loads. Its volume is live. The source is
// released with its object; the backend behind it is the engine's (a device or a recorder).
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& other);

  std::shared_ptr<const AudioClip> clip;  // what Play() and play-on-start play
  bool loop = false;
  bool playOnStart = false;

  float Volume() const { return volume_; }
  void SetVolume(float volume);
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);
  // Loops `clip` when `loop` is set, else plays it once.
  void Play();
  void Stop();
  AudioSourceId Id() const { return id_; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  AudioSourceId Ensure();
  float volume_ = 1.f;
  AudioSourceId id_;
};

}  // namespace engine
