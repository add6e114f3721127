// The mixing core: voices of clips on sources with volumes, mixed into interleaved stereo at the
// device rate. Knows no device: the SDL callback and the tests both drive Mix().
//
// Threads: the AudioBackend calls come from the game thread and only queue commands; Mix() runs on
// the audio thread, takes the queued commands with a try-lock held for one swap, and never
// allocates, blocks or logs. Clips handed to the mixer stay alive until the mixer is destroyed,
// so the audio thread never frees memory; the device must be closed before the mixer goes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Mixer final : public AudioBackend {
 public:
  static constexpr int kMaxSources = 64;
  static constexpr int kMaxVoices = 64;
  // A volume change glides over this long instead of stepping, which would click; so do a loop's
  // start and stop, and the end of the sounds of a destroyed source.
  static constexpr float kVolumeRampSeconds = 0.005f;
  // Sums stay exact up to this level; above it they bend smoothly towards full scale.
  static constexpr float kLimiterKnee = 0.8f;

  explicit Mixer(int deviceRate);
  ~Mixer() override;

  int DeviceRate() const { return deviceRate_; }

  // Game thread.
  AudioSourceId CreateSource(float volume) override;
  void DestroySource(AudioSourceId source) override;
  void SetVolume(AudioSourceId source, float volume) override;
  float Volume(AudioSourceId source) const override;
  void PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f) override;
  void PlayLoop(AudioSourceId source, std::shared_ptr<const AudioClip> clip) override;
  void StopLoop(AudioSourceId source) override;
  const AudioClip* LoopingClip(AudioSourceId source) const override;
  bool IsLive(AudioSourceId source) const;

  // Audio thread: fills `frames` interleaved stereo frames. Zero frames only applies the commands.
  void Mix(float* out, int frames);
  void Mix(int16_t* out, int frames);

  // Any thread: voices sounding after the last Mix(), and sounds lost because every voice was busy
  // (a new one-shot is refused; a new loop takes over a one-shot's voice).
  int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
  int64_t DroppedVoices() const { return droppedVoices_.load(std::memory_order_relaxed); }

 private:
  static constexpr int kBlockFrames = 256;

  struct Command {
    enum class Type : uint8_t { Create, Destroy, Volume, OneShot, Loop, StopLoop };
    Type type;
    uint16_t slot;
    float value;
    const AudioClip* clip;
  };
  struct Slot {  // game thread's view of a source
    bool live = false;
    uint32_t generation = 0;
    float volume = 0.f;
    const AudioClip* loop = nullptr;
  };
  struct SourceGain {  // audio thread's view of a source
    float gain = 0.f;
    float target = 0.f;
  };
  struct Voice {
    const AudioClip* clip;
    uint64_t position;  // in clip frames, 32.32 fixed point
    uint64_t step;
    float scale;
    uint16_t slot;  // kDetached once its source is gone
    bool loop;
    float fade;        // 0..1, on top of the source's gain
    float fadeTarget;  // 0 while fading out to be dropped
    bool Stopping() const { return fadeTarget == 0.f; }
  };
  // Voices of a destroyed source fade out here, at the gain they had, never on a slot's new source.
  static constexpr uint16_t kDetached = kMaxSources;

  int SlotOf(AudioSourceId source) const;
  const AudioClip* KeepAlive(std::shared_ptr<const AudioClip> clip);
  void Post(const Command& command);

  void ApplyCommands();
  void Apply(const Command& command);
  void StartVoice(const Command& command);
  // Starts fading out the source's loop, or all of its voices and detaches them from it.
  void FadeOut(uint16_t slot, bool loopOnly);
  // Adds `frames` frames of the voice to acc_; false once a one-shot has run out or a fade has ended.
  bool MixVoice(Voice& voice, int frames, float gainFrom, float gainTo);
  void MixBlock(int frames);

  const int deviceRate_;
  const float rampPerFrame_;

  // Game thread.
  std::array<Slot, kMaxSources> slots_{};
  std::vector<std::shared_ptr<const AudioClip>> keepAlive_;

  // Shared: the game thread appends, the audio thread swaps the list out.
  std::mutex pendingMutex_;
  std::vector<Command> pending_;

  // Audio thread.
  std::vector<Command> inbox_;
  std::array<SourceGain, kMaxSources + 1> gains_{};
  std::array<float, kMaxSources + 1> blockGainFrom_{};
  std::array<float, kMaxSources + 1> blockGainTo_{};
  std::array<Voice, kMaxVoices> voices_{};
  int voiceCount_ = 0;
  std::array<float, 2 * kBlockFrames> acc_{};

  std::atomic<int> activeVoices_{0};
  std::atomic<int64_t> droppedVoices_{0};
};

}  // namespace engine
