/*
 * Builds a clip from raw samples, or hands a path to the WAV reader, and holds clips to one or two
 * channels of whole frames.
 */
#include "engine/audio/AudioClip.h"

#include <utility>

#include "engine/audio/WavFile.h"
#include "engine/core/Assert.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
  TK_ASSERT(channels == 1 || channels == 2, "an audio clip is mono or stereo");
  TK_ASSERT(sampleRate > 0, "an audio clip needs a positive sample rate");
  // Five stereo samples become four, so each frame has a value for both channels.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

AudioClip AudioClip::LoadWav(const std::filesystem::path& path, Log& log) { return ReadWavFile(path, log); }

}  // namespace engine
