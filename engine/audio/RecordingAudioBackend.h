// The headless audio backend: makes no sound and keeps, in order, every playback asked of it,
// stamped with the engine frame and the source's volume at that moment. For tests and trinket-sim.
// Never mixes and never drops a record until it is taken.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class AudioEvent { OneShot, LoopStart, LoopStop };

struct AudioRecord {
  AudioEvent event = AudioEvent::OneShot;
  std::shared_ptr<const AudioClip> clip;  // null for LoopStop
  std::string clipName;
  AudioSourceId source;
  float sourceVolume = 0.f;
  float volumeScale = 1.f;
  int64_t frame = 0;
  bool Looping() const { return event == AudioEvent::LoopStart; }
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  AudioSourceId CreateSource(float volume) override;
  void DestroySource(AudioSourceId source) override;
  void SetVolume(AudioSourceId source, float volume) override;
  float Volume(AudioSourceId source) const override;
  void PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f) override;
  void PlayLoop(AudioSourceId source, std::shared_ptr<const AudioClip> clip) override;
  void StopLoop(AudioSourceId source) override;
  const AudioClip* LoopingClip(AudioSourceId source) const override;
  void SetFrame(int64_t frame) override { frame_ = frame; }

  bool IsLive(AudioSourceId source) const;
  // Every record since the last call, oldest first.
  std::vector<AudioRecord> TakeRecords();
  const std::vector<AudioRecord>& Records() const { return records_; }

 private:
  struct Source {
    bool live = false;
    float volume = 0.f;
    std::shared_ptr<const AudioClip> loop;
  };
  Source& Live(AudioSourceId source);
  const Source& Live(AudioSourceId source) const;
  void Record(AudioEvent event, AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale);

  std::vector<Source> sources_;  // id value - 1; ids are never reused
  std::vector<AudioRecord> records_;
  int64_t frame_ = 0;
};

}  // namespace engine
