/*
 * Renders tones and noise into mono float voices, shapes each with an envelope and adds them into
 * one interleaved buffer, which ToClip finally scales to 16-bit samples. A tone with a steady
 * pitch runs a sine recurrence; one that glides or has vibrato steps phases through a sine table.
 * Finished tone voices are kept without amp and pan, so a repeat at another time, loudness or
 * place costs just a search and a mix. Noise is rendered anew on each call. ToClip leaves the
 * buffer as it is, so more sounds may be added after it.
 */
#include "content/sounds/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Assert.h"

namespace content {
namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// One cycle of sine with a guard sample; a linear lookup is far cheaper than std::sin per sample.
struct SineTable {
  std::array<float, kTableSize + 1> values{};
  SineTable() {
    for (int i = 0; i <= kTableSize; ++i)
      values[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
  }
  // `cycles` in [0, 1].
  float operator()(double cycles) const {
    const double at = cycles * kTableSize;
    // At `cycles` 1.0, `at` is 4096: the index is held at 4095 and the fraction becomes 1, which
    // yields the guard sample instead of reading past it.
    const int index = std::min(static_cast<int>(at), kTableSize - 1);
    const float frac = static_cast<float>(at - index);
    const float a = values[static_cast<size_t>(index)];
    return a + (values[static_cast<size_t>(index) + 1] - a) * frac;
  }
  // `phase` is a whole cycle over the 32-bit range, so it wraps for free.
  float At(uint32_t phase) const {
    constexpr int fracBits = 32 - kTableBits;
    // The top 12 bits pick the entry and the low 20 bits are the fraction between neighbours:
    // phase 0x40000000 gives index 1024, a quarter cycle, where the sine is 1.
    const uint32_t index = phase >> fracBits;
    const float frac = static_cast<float>(phase & ((1u << fracBits) - 1)) * (1.f / static_cast<float>(1u << fracBits));
    const float a = values[index];
    return a + (values[index + 1] - a) * frac;
  }
};

constexpr size_t kMaxPartials = 8;
constexpr double kPhaseUnit = 4294967296.0;  // 2^32: one cycle of a 32-bit phase

// Built on the first call and shared from then on; steady tones never need it.
const SineTable& Sine() {
  static const SineTable table;
  return table;
}

// Brings a non-negative phase back into the range the table's call operator accepts: 1.25 becomes
// 0.25.
double Wrapped(double phase) { return phase >= 1.0 ? phase - std::floor(phase) : phase; }

// Rises over `attack`, falls with time constant `decay` after it (none when 0), fades over
// `release` before the last frame; exactly zero at the first and the last frame.
double EnvelopeAt(int64_t frame, int64_t frames, double attack, double decay, double release) {
  const double t = static_cast<double>(frame) / Synth::kRate;
  const double untilEnd = static_cast<double>(frames - 1 - frame) / Synth::kRate;
  double env = 1.0;
  // A squared sine starts and lands with zero slope, and is 0.5 halfway through the attack. The
  // strict comparison also keeps an attack of 0 from being a divisor; the release below relies on
  // the same.
  if (t < attack) env = std::pow(std::sin(0.5 * std::numbers::pi * t / attack), 2.0);
  if (decay > 0.0 && t > attack) env *= std::exp(-(t - attack) / decay);
  if (untilEnd < release) env *= std::pow(std::sin(0.5 * std::numbers::pi * std::max(untilEnd, 0.0) / release), 2.0);
  return env;
}

// Multiplies `samples` by the envelope, evaluated every few frames and joined by straight lines:
// envelopes move slowly, so this is inaudible and much cheaper than a full evaluation per frame.
void ApplyEnvelope(std::vector<float>& samples, double attack, double decay, double release) {
  constexpr int64_t kStep = 32;
  const int64_t frames = static_cast<int64_t>(samples.size());
  for (int64_t from = 0; from < frames; from += kStep) {
    // The last block ends on the last frame rather than one step on, so the line reaches the
    // envelope's closing zero. With 100 frames the blocks start at 0, 32, 64 and 96, and the last
    // line runs from 96 to 99.
    const int64_t to = std::min(from + kStep, frames - 1);
    const double a = EnvelopeAt(from, frames, attack, decay, release);
    const double b = EnvelopeAt(to, frames, attack, decay, release);
    // A final block of a single frame, as with 97 frames, has `to` equal to `from`; its slope is 0
    // instead of 0/0.
    const double slope = to > from ? (b - a) / static_cast<double>(to - from) : 0.0;
    for (int64_t i = from; i < std::min(from + kStep, frames); ++i)
      samples[static_cast<size_t>(i)] *= static_cast<float>(a + slope * static_cast<double>(i - from));
  }
}

// Steady pitch: each partial is a two-term recurrence, kept in registers; far cheaper than a
// table lookup per sample. `N` partials, known at compile time so the loop unrolls.
template <size_t N>
void SteadyPartials(const Tone& tone, const std::vector<float>& amps, const std::vector<float>& fades,
                    std::vector<float>& out) {
  // Uses sin(nw) = 2cos(w)·sin((n-1)w) - sin((n-2)w), so a sample costs one multiply and one
  // subtraction per partial. The state is in doubles because each value feeds the next and
  // rounding errors build up.
  std::array<double, N> coefficient{}, last{}, beforeLast{}, amp{}, fade{};
  for (size_t p = 0; p < N; ++p) {
    const double w = 2.0 * std::numbers::pi * tone.freq * tone.partials[p].ratio / Synth::kRate;
    coefficient[p] = 2.0 * std::cos(w);
    // The two values before the first sample, sin(-w) and sin(-2w). The first step then gives
    // -2cos(w)sin(w) + sin(2w) = 0, so each partial starts at phase zero.
    last[p] = -std::sin(w);
    beforeLast[p] = -std::sin(2.0 * w);
    amp[p] = amps[p];
    fade[p] = fades[p];
  }
  for (float& sample : out) {
    double value = 0.0;
    for (size_t p = 0; p < N; ++p) {
      const double next = coefficient[p] * last[p] - beforeLast[p];
      beforeLast[p] = last[p];
      last[p] = next;
      value += amp[p] * next;
      amp[p] *= fade[p];
    }
    sample = static_cast<float>(value);
  }
}

using SteadyFn = void (*)(const Tone&, const std::vector<float>&, const std::vector<float>&, std::vector<float>&);
// Indexed by the number of partials. Entry 0 is null, so the count must be checked before the
// call, as Add does.
constexpr std::array<SteadyFn, kMaxPartials + 1> kSteady = {
    nullptr,           &SteadyPartials<1>, &SteadyPartials<2>, &SteadyPartials<3>, &SteadyPartials<4>,
    &SteadyPartials<5>, &SteadyPartials<6>, &SteadyPartials<7>, &SteadyPartials<8>};

// A xorshift step. Zero maps to itself, so the state must start non-zero; it then never becomes
// zero.
uint32_t NextRandom(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

Synth::Synth(double seconds, int channels, bool wrap)
    : channels_(channels), wrap_(wrap), frames_(static_cast<int64_t>(std::llround(seconds * kRate))) {
  TK_ASSERT(channels == 1 || channels == 2, "a synth buffer is mono or stereo");
  TK_ASSERT(frames_ > 0, "a synth buffer needs a length");
  samples_.assign(static_cast<size_t>(frames_ * channels_), 0.f);
}

// Note 69 is 440 Hz and twelve notes make an octave, so 81 gives 880 Hz.
double Synth::NoteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

Synth::PanGains Synth::Pan(float pan) const {
  // Mix applies `amp` alone to a mono buffer, so these gains go unused there.
  if (channels_ == 1) return {1.f, 0.f};
  // Pan -1..1 maps to an angle of 0..pi/2. At -1 the left gain is about 1.414 and the right 0; at
  // 0 both are 1.
  const double angle = (std::clamp(pan, -1.f, 1.f) + 1.0) * std::numbers::pi / 4.0;  // equal power, 1 at centre
  return {static_cast<float>(std::cos(angle) * std::numbers::sqrt2),
          static_cast<float>(std::sin(angle) * std::numbers::sqrt2)};
}

// Start, amp and pan are left out because Mix applies them afterwards. A new Tone field that
// changes the rendered samples must be compared here, or Add would reuse a voice that doesn't fit.
bool Synth::SameSound(const Tone& a, const Tone& b) {
  if (a.partials.size() != b.partials.size()) return false;
  for (size_t p = 0; p < a.partials.size(); ++p)
    if (a.partials[p].ratio != b.partials[p].ratio || a.partials[p].amp != b.partials[p].amp) return false;
  return a.duration == b.duration && a.freq == b.freq && a.freqEnd == b.freqEnd && a.attack == b.attack &&
         a.decay == b.decay && a.release == b.release && a.brightDecay == b.brightDecay &&
         a.vibratoHz == b.vibratoHz && a.vibratoCents == b.vibratoCents;
}

void Synth::Add(const Tone& tone) {
  // Music repeats its notes: a tone heard before is only mixed in again.
  for (const Rendered& rendered : rendered_) {
    if (SameSound(rendered.tone, tone)) {
      Mix(rendered.voice, std::llround(tone.start * kRate), tone.amp, Pan(tone.pan));
      return;
    }
  }
  const size_t partials = tone.partials.size();
  TK_ASSERT(partials >= 1 && partials <= kMaxPartials, "a tone has one to eight partials");
  const int64_t count = std::llround(tone.duration * kRate);
  std::vector<float> amps(partials), fades(partials);
  for (size_t p = 0; p < partials; ++p) {
    const Partial& partial = tone.partials[p];
    // The limit is 19845 Hz, a little under half the sample rate, above which a partial would fold
    // back as a wrong pitch. It is muted rather than removed so that the indices still match
    // `tone.partials`.
    const bool aliases = tone.freq * partial.ratio > 0.45 * kRate;
    amps[p] = aliases ? 0.f : partial.amp;
    const double perSecond = partial.ratio > 1.f ? tone.brightDecay * (partial.ratio - 1.f) : 0.0;
    // Turns a fall per second into a factor per sample. With brightDecay 2 and ratio 3 the rate is
    // 4, so after one second the partial is at exp(-4), about 0.018 of its level.
    fades[p] = static_cast<float>(std::exp(-perSecond / kRate));
  }

  std::vector<float> voice(static_cast<size_t>(count));
  if (tone.freqEnd <= 0.0 && tone.vibratoHz <= 0.f) {
    kSteady[partials](tone, amps, fades, voice);
  } else {
    // Moving pitch: phase accumulators on the sine table.
    const SineTable& sine = Sine();
    // The `count`-th root of the whole ratio: multiplied in once per sample, it takes the pitch
    // from `freq` to `freqEnd` over the length of the tone.
    const double glideStep = tone.freqEnd > 0.0 ? std::pow(tone.freqEnd / tone.freq, 1.0 / static_cast<double>(count)) : 1.0;
    // 1200 cents are an octave, so a depth of 100 cents gives about 0.0595, the share by which the
    // pitch swings each way.
    const double vibratoDepth = std::pow(2.0, tone.vibratoCents / 1200.0) - 1.0;
    const double vibratoStep = tone.vibratoHz / kRate;
    std::vector<uint32_t> phases(partials, 0u);
    double freq = tone.freq;
    double vibratoPhase = 0.0;
    for (float& sample : voice) {
      double heard = freq;
      if (vibratoStep > 0.0) {
        // Vibrato bends `heard` alone; `freq` carries the glide and must not pick up the swing.
        heard *= 1.0 + vibratoDepth * sine(vibratoPhase);
        vibratoPhase = Wrapped(vibratoPhase + vibratoStep);
      }
      const double step = heard / kRate * kPhaseUnit;
      float value = 0.f;
      for (size_t p = 0; p < partials; ++p) {
        value += amps[p] * sine.At(phases[p]);
        // The detour through 64 bits matters: converting a double beyond the 32-bit range straight
        // to uint32_t is undefined, while narrowing the integer just drops whole cycles.
        phases[p] += static_cast<uint32_t>(static_cast<uint64_t>(step * tone.partials[p].ratio));  // wraps: a cycle
        amps[p] *= fades[p];
      }
      freq *= glideStep;
      sample = value;
    }
  }
  ApplyEnvelope(voice, tone.attack, tone.decay, tone.release);
  Mix(voice, std::llround(tone.start * kRate), tone.amp, Pan(tone.pan));
  // Stored last, since the voice is moved from here. The list keeps every distinct tone for the
  // life of the synth.
  rendered_.push_back(Rendered{tone, std::move(voice)});
}

void Synth::Add(const Noise& noise) {
  const int64_t count = std::llround(noise.duration * kRate);
  const double sweepStep = std::pow(static_cast<double>(noise.toHz) / noise.fromHz, 1.0 / static_cast<double>(count));
  // A zero seed would leave NextRandom stuck at zero, so it shares the sequence of seed 1.
  uint32_t state = noise.seed == 0 ? 1u : noise.seed;
  double centre = noise.fromHz;
  double low = 0.0, band = 0.0;  // a state-variable band-pass
  std::vector<float> voice(static_cast<size_t>(count));
  for (float& sample : voice) {
    // The centre is capped at 7350 Hz, where f = 2·sin(pi/6) = 1, because this filter form grows
    // unstable as f gets larger.
    const double f = 2.0 * std::sin(std::numbers::pi * std::min(centre, kRate / 6.0) / kRate);
    // Maps the 32-bit value to roughly -1..1 by dividing by 2^31 and taking off 1.
    const double white = static_cast<double>(NextRandom(state)) / 2147483648.0 - 1.0;
    // The order is part of the filter: `low` takes the previous `band`, then `band` takes the
    // fresh `high`.
    low += f * band;
    const double high = white - low - noise.resonance * band;
    band += f * high;
    centre *= sweepStep;
    sample = static_cast<float>(band);
  }
  ApplyEnvelope(voice, noise.attack, 0.0, noise.release);
  Mix(voice, std::llround(noise.start * kRate), noise.amp, Pan(noise.pan));
}

void Synth::Mix(const std::vector<float>& voice, int64_t startFrame, float amp, PanGains gains) {
  int64_t frame = wrap_ ? startFrame % frames_ : startFrame;
  for (size_t i = 0; i < voice.size();) {
    if (frame >= frames_) {
      if (!wrap_) return;
      frame = 0;
    }
    // Copies in stretches that end with the voice or the buffer. In a wrapping buffer of 100
    // frames, a voice of 60 starting at 70 puts 30 frames at 70 and the other 30 at 0; a voice
    // longer than the buffer laps over itself.
    const size_t run = std::min(voice.size() - i, static_cast<size_t>(frames_ - frame));
    const float* from = voice.data() + i;
    float* to = samples_.data() + frame * channels_;
    if (channels_ == 1) {
      for (size_t k = 0; k < run; ++k) to[k] += from[k] * amp;
    } else {
      const float left = amp * gains.left, right = amp * gains.right;
      for (size_t k = 0; k < run; ++k) {
        to[2 * k] += from[k] * left;
        to[2 * k + 1] += from[k] * right;
      }
    }
    i += run;
    frame += static_cast<int64_t>(run);
  }
}

engine::AudioClip Synth::ToClip(std::string name, float peak) const {
  float loudest = 0.f;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  // A silent buffer gets scale 0, which avoids dividing by zero and gives a silent clip.
  const float scale = loudest > 0.f ? peak * 32767.f / loudest : 0.f;
  std::vector<int16_t> pcm(samples_.size());
  for (size_t i = 0; i < samples_.size(); ++i) {
    const float x = std::clamp(samples_[i] * scale, -32768.f, 32767.f);
    // The cast cuts towards zero, so half is added away from zero first. The clamped limits still
    // fit: 32767.5 is cut to 32767 and -32768.5 to -32768.
    pcm[i] = static_cast<int16_t>(x < 0.f ? x - 0.5f : x + 0.5f);  // to nearest
  }
  return engine::AudioClip(std::move(name), kRate, channels_, std::move(pcm));
}

}  // namespace content
