// The contract between the engine's audio sources and whatever makes the sound: a device mixer on
// the desktop, a recorder in tests and trinket-sim. Game-thread calls only.
//
// A source is a channel with a volume. One-shots overlap freely on it and are never cut short; a
// source also holds at most one looping clip (its music). Volume changes are live: they reach the
// voices already playing. A muted source (volume 0) keeps playing silently, so unmuting resumes
// where the sound has got to. Implementations never stop a sound that was not asked to stop.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

struct AudioSourceId {
  uint32_t value = 0;
  bool IsValid() const { return value != 0; }
  friend bool operator==(AudioSourceId, AudioSourceId) = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual AudioSourceId CreateSource(float volume) = 0;
  // Silences and forgets everything playing on the source; its id is dead afterwards.
  virtual void DestroySource(AudioSourceId source) = 0;
  // Volumes are clamped to [0, 1].
  virtual void SetVolume(AudioSourceId source, float volume) = 0;
  virtual float Volume(AudioSourceId source) const = 0;

  // Plays `clip` once, on top of whatever the source is playing; the heard level is the source's
  // volume times `volumeScale` (not below 0). An empty or null clip plays nothing.
  virtual void PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f) = 0;
  // Starts `clip` looping from its start, replacing the source's looping clip if it had one.
  virtual void PlayLoop(AudioSourceId source, std::shared_ptr<const AudioClip> clip) = 0;
  // Stops the source's looping clip; its one-shots play on.
  virtual void StopLoop(AudioSourceId source) = 0;
  // The clip the source is looping, or null.
  virtual const AudioClip* LoopingClip(AudioSourceId source) const = 0;

  // The engine's frame number, for stamping what is played; once per frame.
  virtual void SetFrame(int64_t frame) { (void)frame; }
};

}  // namespace engine
