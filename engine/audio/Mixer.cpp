/*
 * Resamples, scales and sums clips into stereo blocks. Calls from the game thread update slots_ at
 * once, so volume and loop queries need no answer from the audio thread, and then queue a command.
 * Mix() applies the queued commands in order before its first block; each block moves the source
 * gains, adds the voices into acc_ and limits the sum on its way out. The two sides share pending_
 * under its mutex and otherwise keep separate state.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Assert.h"

namespace engine {
namespace {

// One clip frame in 32.32 fixed point: whole frames in the high half, the fraction in the low
// half.
constexpr uint64_t kOne = uint64_t{1} << 32;
constexpr float kFromPcm = 1.f / 32768.f;

// tanh has slope 1 at zero, so the curve leaves the knee without a corner and its magnitude never
// passes 1. With the knee at 0.8, an input of 1.0 comes out near 0.952.
float Limit(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= Mixer::kLimiterKnee) return x;
  constexpr float headroom = 1.f - Mixer::kLimiterKnee;
  const float bent = Mixer::kLimiterKnee + headroom * std::tanh((magnitude - Mixer::kLimiterKnee) / headroom);
  return std::copysign(bent, x);
}

// Not-a-number would poison every sample after it; treat it as silence.
float Level(float value, float most) { return std::isnan(value) ? 0.f : std::clamp(value, 0.f, most); }

// Stops exactly at the target, which lets callers compare a finished fade with 0.
float MoveTowards(float from, float to, float maxStep) {
  if (from < to) return std::min(from + maxStep, to);
  return std::max(from - maxStep, to);
}

}  // namespace

Mixer::Mixer(int deviceRate)
    : deviceRate_(deviceRate), rampPerFrame_(1.f / (kVolumeRampSeconds * static_cast<float>(deviceRate))) {
  TK_ASSERT(deviceRate > 0, "the mixer needs a positive device rate");
  // Both lists get room because they trade places at each swap; up to 256 waiting commands need no
  // allocation.
  pending_.reserve(256);
  inbox_.reserve(256);
  // Detached voices carry their old gain in their scale, so this entry stays at 1.
  gains_[kDetached] = SourceGain{1.f, 1.f};
}

Mixer::~Mixer() = default;

// ---- game thread -----------------------------------------------------------------------------

AudioSourceId Mixer::CreateSource(float volume) {
  for (int i = 0; i < kMaxSources; ++i) {
    Slot& slot = slots_[i];
    if (slot.live) continue;
    slot.live = true;
    // A reused slot gets a new generation, so ids from its earlier use fail IsLive().
    slot.generation = (slot.generation + 1) & 0xFFFFFFu;  // the id keeps 24 bits of it
    slot.volume = Level(volume, 1.f);
    slot.loop = nullptr;
    Post({Command::Type::Create, static_cast<uint16_t>(i), slot.volume, nullptr});
    // Slot 0 first gives id 257 (generation 1, low byte 1), then 513 on its next use. The low byte
    // is the slot plus one, so a valid id is never 0.
    return AudioSourceId{(slot.generation << 8) | static_cast<uint32_t>(i + 1)};
  }
  TK_ASSERT(false, "out of audio sources: destroy the sources of objects that are gone");
  return AudioSourceId{};
}

void Mixer::DestroySource(AudioSourceId source) {
  const int i = SlotOf(source);
  slots_[i].live = false;
  slots_[i].loop = nullptr;
  Post({Command::Type::Destroy, static_cast<uint16_t>(i), 0.f, nullptr});
}

void Mixer::SetVolume(AudioSourceId source, float volume) {
  const int i = SlotOf(source);
  slots_[i].volume = Level(volume, 1.f);
  Post({Command::Type::Volume, static_cast<uint16_t>(i), slots_[i].volume, nullptr});
}

float Mixer::Volume(AudioSourceId source) const { return slots_[SlotOf(source)].volume; }

void Mixer::PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
  const int i = SlotOf(source);
  // Empty clips must stop here: the voice code takes positions modulo the clip length. In
  // PlayLoop() the same test leaves a running loop untouched.
  if (clip == nullptr || clip->Empty()) return;
  Post({Command::Type::OneShot, static_cast<uint16_t>(i), Level(volumeScale, 16.f), KeepAlive(std::move(clip))});
}

void Mixer::PlayLoop(AudioSourceId source, std::shared_ptr<const AudioClip> clip) {
  const int i = SlotOf(source);
  if (clip == nullptr || clip->Empty()) return;
  slots_[i].loop = KeepAlive(std::move(clip));
  Post({Command::Type::Loop, static_cast<uint16_t>(i), 1.f, slots_[i].loop});
}

void Mixer::StopLoop(AudioSourceId source) {
  const int i = SlotOf(source);
  slots_[i].loop = nullptr;
  Post({Command::Type::StopLoop, static_cast<uint16_t>(i), 0.f, nullptr});
}

const AudioClip* Mixer::LoopingClip(AudioSourceId source) const { return slots_[SlotOf(source)].loop; }

bool Mixer::IsLive(AudioSourceId source) const {
  const uint32_t index = source.value & 0xFFu;
  if (index == 0 || index > kMaxSources) return false;
  const Slot& slot = slots_[index - 1];
  return slot.live && slot.generation == (source.value >> 8);
}

int Mixer::SlotOf(AudioSourceId source) const {
  TK_ASSERT(IsLive(source), "audio source is unknown or destroyed");
  return static_cast<int>(source.value & 0xFFu) - 1;
}

// Commands and voices hold raw pointers, which stay valid because entries are never removed. Clips
// are matched by address, so replaying one adds nothing.
const AudioClip* Mixer::KeepAlive(std::shared_ptr<const AudioClip> clip) {
  const AudioClip* raw = clip.get();
  const bool known = std::any_of(keepAlive_.begin(), keepAlive_.end(), [raw](const auto& kept) { return kept.get() == raw; });
  if (!known) keepAlive_.push_back(std::move(clip));
  return raw;
}

void Mixer::Post(const Command& command) {
  std::lock_guard<std::mutex> lock(pendingMutex_);
  pending_.push_back(command);
}

// ---- audio thread ----------------------------------------------------------------------------

void Mixer::ApplyCommands() {
  // A game thread busy appending just means its commands land in the next buffer.
  if (pendingMutex_.try_lock()) {
    // inbox_ is empty here, having been cleared after the last round, so the game thread gets back
    // an empty list that keeps its capacity.
    std::swap(pending_, inbox_);
    pendingMutex_.unlock();
  }
  for (const Command& command : inbox_) Apply(command);
  inbox_.clear();
}

void Mixer::Apply(const Command& command) {
  SourceGain& gain = gains_[command.slot];
  switch (command.type) {
    case Command::Type::Create:
      // Gain and target are set together so a new source starts at its volume instead of gliding
      // up from the slot's previous state.
      gain.gain = gain.target = command.value;
      break;
    case Command::Type::Destroy:
      // This must come before the gain is zeroed, because FadeOut() copies the current gain into
      // the voices.
      FadeOut(command.slot, false);
      gain.gain = gain.target = 0.f;
      break;
    case Command::Type::Volume:
      gain.target = command.value;
      break;
    case Command::Type::OneShot:
    case Command::Type::Loop:
      StartVoice(command);
      break;
    case Command::Type::StopLoop:
      FadeOut(command.slot, true);
      break;
  }
}

void Mixer::StartVoice(const Command& command) {
  const bool loop = command.type == Command::Type::Loop;
  if (loop) FadeOut(command.slot, true);  // the old music fades as the new one comes in
  int v = voiceCount_;
  if (v == kMaxVoices) {
    // A burst of one-shots must not cost the music: a loop takes a fading voice, else a one-shot's.
    v = -1;
    // One-shots skip both searches and are refused when all voices are busy. A loop is refused
    // only if every voice is a loop that is not fading.
    for (int i = 0; loop && i < kMaxVoices && v < 0; ++i)
      if (voices_[i].Stopping()) v = i;
    for (int i = 0; loop && i < kMaxVoices && v < 0; ++i)
      if (!voices_[i].loop) v = i;
    droppedVoices_.fetch_add(1, std::memory_order_relaxed);
    if (v < 0) return;
  } else {
    ++voiceCount_;
  }
  // Clip frames to advance per device frame: a 24000 Hz clip on a 48000 Hz device steps by 0.5,
  // stored as 2147483648.
  const uint64_t step = (static_cast<uint64_t>(command.clip->SampleRate()) << 32) / static_cast<uint64_t>(deviceRate_);
  // A loop usually starts mid-sound (its end rings into its start), so it fades in; a one-shot
  // starts from its own attack.
  voices_[v] = Voice{command.clip, 0, step, command.value, command.slot, loop, loop ? 0.f : 1.f, 1.f};
}

void Mixer::FadeOut(uint16_t slot, bool loopOnly) {
  for (int v = 0; v < voiceCount_; ++v) {
    Voice& voice = voices_[v];
    if (voice.slot != slot) continue;
    if (loopOnly) {
      // The voice stays attached, so the source's volume still acts on it while it fades.
      if (voice.loop) voice.fadeTarget = 0.f;
      continue;
    }
    voice.fadeTarget = 0.f;
    // Freezes the level heard now: scale 0.8 on a source at gain 0.5 becomes 0.4, played under the
    // detached gain of 1. The slot can then be reused without touching this voice.
    voice.scale *= gains_[slot].gain;
    voice.slot = kDetached;
  }
}

bool Mixer::MixVoice(Voice& voice, int frames, float gainFrom, float gainTo) {
  const AudioClip& clip = *voice.clip;
  const uint64_t length = static_cast<uint64_t>(clip.FrameCount());
  const uint64_t end = length << 32;
  const float fadeFrom = voice.fade;
  voice.fade = MoveTowards(voice.fade, voice.fadeTarget, rampPerFrame_ * static_cast<float>(frames));
  gainFrom *= fadeFrom;
  gainTo *= voice.fade;
  // The block in which the fade reaches 0 is still mixed down to silence; the voice is dropped
  // after it.
  const bool faded = voice.Stopping() && voice.fade == 0.f;

  if (gainFrom == 0.f && gainTo == 0.f) {
    // Silent, but the sound keeps its place in time.
    voice.position += voice.step * static_cast<uint64_t>(frames);
    if (faded) return false;
    if (voice.position < end) return true;
    if (!voice.loop) return false;
    // The remainder keeps the overshoot: in a clip of 1000 frames, position 1000.25 becomes 0.25,
    // so a loop does not drift.
    voice.position %= end;
    return true;
  }

  const int16_t* data = clip.Samples().data();
  const bool stereo = clip.Channels() == 2;
  const float from = gainFrom * voice.scale * kFromPcm;
  // Sample k gets from + slope * k, so the end gain is first reached at sample 0 of the next block
  // and the two blocks join without a step.
  const float slope = (gainTo - gainFrom) * voice.scale * kFromPcm / static_cast<float>(frames);
  float* acc = acc_.data();
  for (int k = 0; k < frames; ++k) {
    if (voice.position >= end) {
      if (!voice.loop) return false;
      voice.position %= end;
    }
    const uint64_t index = voice.position >> 32;
    // Weight of the next frame: position 2.5 mixes frames 2 and 3 equally.
    const float frac = static_cast<float>(voice.position & (kOne - 1)) * (1.f / static_cast<float>(kOne));
    // A loop interpolates across its seam into its own start; a one-shot fades into silence.
    const bool hasNext = index + 1 < length || voice.loop;
    const uint64_t next = index + 1 < length ? index + 1 : 0;
    const float gain = from + slope * static_cast<float>(k);
    if (stereo) {
      const float l0 = data[2 * index], r0 = data[2 * index + 1];
      const float l1 = hasNext ? data[2 * next] : 0.f, r1 = hasNext ? data[2 * next + 1] : 0.f;
      acc[2 * k] += (l0 + (l1 - l0) * frac) * gain;
      acc[2 * k + 1] += (r0 + (r1 - r0) * frac) * gain;
    } else {
      const float s0 = data[index];
      const float s1 = hasNext ? data[next] : 0.f;
      const float s = (s0 + (s1 - s0) * frac) * gain;
      acc[2 * k] += s;
      acc[2 * k + 1] += s;
    }
    voice.position += voice.step;
  }
  if (faded) return false;
  // A one-shot that ends exactly on the block's edge is dropped now rather than counted as active
  // until the next block.
  if (voice.position < end) return true;
  if (!voice.loop) return false;
  voice.position %= end;
  return true;
}

void Mixer::MixBlock(int frames) {
  std::fill(acc_.begin(), acc_.begin() + 2 * frames, 0.f);
  const float maxStep = rampPerFrame_ * static_cast<float>(frames);
  // Gains move once per block, ahead of the voices, so voices sharing a source follow the same
  // ramp. At 48000 Hz a full swing takes 240 frames, less than a block of 256.
  for (size_t s = 0; s < gains_.size(); ++s) {
    blockGainFrom_[s] = gains_[s].gain;
    gains_[s].gain = MoveTowards(gains_[s].gain, gains_[s].target, maxStep);
    blockGainTo_[s] = gains_[s].gain;
  }
  for (int v = 0; v < voiceCount_;) {
    Voice& voice = voices_[v];
    if (MixVoice(voice, frames, blockGainFrom_[voice.slot], blockGainTo_[voice.slot])) {
      ++v;
    } else {
      // The last voice fills the gap and v stays put, so the moved voice is still mixed in this
      // block.
      voices_[v] = voices_[--voiceCount_];
    }
  }
}

void Mixer::Mix(float* out, int frames) {
  ApplyCommands();
  // Work is split to fit acc_: 600 frames run as 256, 256 and 88.
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlockFrames, frames - done);
    MixBlock(n);
    for (int i = 0; i < 2 * n; ++i) out[2 * done + i] = Limit(acc_[i]);
    done += n;
  }
  activeVoices_.store(voiceCount_, std::memory_order_relaxed);
}

void Mixer::Mix(int16_t* out, int frames) {
  ApplyCommands();
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlockFrames, frames - done);
    MixBlock(n);
    for (int i = 0; i < 2 * n; ++i) {
      // Full scale 1.0 gives 32768, one more than int16_t holds, so it is clamped to 32767 before
      // the cast.
      const long pcm = std::lrint(Limit(acc_[i]) * 32768.f);
      out[2 * done + i] = static_cast<int16_t>(std::clamp(pcm, -32768L, 32767L));
    }
    done += n;
  }
  activeVoices_.store(voiceCount_, std::memory_order_relaxed);
}

}  // namespace engine
