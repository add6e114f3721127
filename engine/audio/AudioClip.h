// A sound held in memory: interleaved 16-bit PCM, mono or stereo, at its own sample rate.
// Immutable once made, so the audio thread can read it while the game thread holds it.
// Never touches a device; an empty clip is a valid clip that plays nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Log;

class AudioClip {
 public:
  AudioClip() = default;
  // `samples` are interleaved by channel; a trailing partial frame is dropped.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  // A bad or unsupported file gives an empty clip and one error line.
  static AudioClip LoadWav(const std::filesystem::path& path, Log& log);

  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Sample frames: one sample per channel.
  int64_t FrameCount() const { return channels_ == 0 ? 0 : static_cast<int64_t>(samples_.size()) / channels_; }
  double DurationSeconds() const { return sampleRate_ == 0 ? 0.0 : static_cast<double>(FrameCount()) / sampleRate_; }
  bool Empty() const { return FrameCount() == 0; }
  const std::vector<int16_t>& Samples() const { return samples_; }
  int16_t At(int64_t frame, int channel) const { return samples_[static_cast<size_t>(frame * channels_ + channel)]; }

 private:
  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<int16_t> samples_;
};

}  // namespace engine
