/*
 * Passes a scene object's sound requests to the engine's audio backend, under a source id made on
 * first use and given back when the object is destroyed.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace engine {

// id_ is left out: a copy gets its own backend source, so destroying one cannot silence the other.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other), clip(other.clip), loop(other.loop), playOnStart(other.playOnStart),
      volume_(other.volume_) {}

AudioSourceId AudioSource::Ensure() {
  if (!id_.IsValid()) id_ = GetEngine().Audio().CreateSource(volume_);
  return id_;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  // Before the source exists the volume is only stored; Ensure() passes it on at creation.
  if (id_.IsValid()) GetEngine().Audio().SetVolume(id_, volume_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  GetEngine().Audio().PlayOneShot(Ensure(), std::move(oneShot), volumeScale);
}

void AudioSource::Play() {
  if (loop) GetEngine().Audio().PlayLoop(Ensure(), clip);
  else GetEngine().Audio().PlayOneShot(Ensure(), clip, 1.f);
}

void AudioSource::Stop() {
  if (id_.IsValid()) GetEngine().Audio().StopLoop(id_);
}

void AudioSource::OnCreate() { Ensure(); }

void AudioSource::OnStart() {
  if (playOnStart && clip) Play();
}

void AudioSource::OnDestroy() {
  if (id_.IsValid()) GetEngine().Audio().DestroySource(id_);
  id_ = {};
}

}  // namespace engine
