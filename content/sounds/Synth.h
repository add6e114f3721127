// A small additive synthesiser: tones with envelopes, glides and partials, and filtered noise,
// painted into a float buffer and turned into a 16-bit clip. Deterministic: the same calls give
// the same samples. Never touches a device or a file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

struct Partial {
  float ratio = 1.f;  // of the fundamental; need not be whole (bells)
  float amp = 1.f;
};

struct Tone {
  double start = 0.0;      // seconds
  double duration = 0.1;   // seconds, release included; the tone is silent at both ends
  double freq = 440.0;     // Hz at the start
  double freqEnd = 0.0;    // Hz at the end of an exponential glide; 0 holds the pitch
  double attack = 0.005;   // seconds of rise
  double decay = 0.0;      // time constant of the fall after the attack; 0 sustains
  double release = 0.02;   // seconds of fade at the end
  float amp = 0.5f;
  float pan = 0.f;          // -1 left .. 1 right, stereo buffers only
  float brightDecay = 0.f;  // extra fall per second for each step of ratio above 1
  float vibratoHz = 0.f;
  float vibratoCents = 0.f;
  std::vector<Partial> partials = std::vector<Partial>(1);  // the fundamental alone
};

struct Noise {
  double start = 0.0;
  double duration = 0.2;
  double attack = 0.05;
  double release = 0.1;
  float amp = 0.2f;
  float fromHz = 500.f;  // band-pass centre, swept exponentially
  float toHz = 500.f;
  float resonance = 1.f;  // damping of the band-pass: lower rings more
  float pan = 0.f;
  uint32_t seed = 1;
};

class Synth {
 public:
  static constexpr int kRate = 44100;

  // `wrap`: whatever runs past the end continues at the start, so the buffer loops seamlessly.
  Synth(double seconds, int channels, bool wrap = false);

  void Add(const Tone& tone);
  void Add(const Noise& noise);

  static double NoteHz(double midiNote);
  // Scales the loudest sample to `peak` (of full scale) and rounds to 16 bits.
  engine::AudioClip ToClip(std::string name, float peak) const;

 private:
  struct PanGains {
    float left;
    float right;
  };
  PanGains Pan(float pan) const;
  // Adds a rendered voice from `startFrame` on, wrapping or dropping what runs past the end.
  void Mix(const std::vector<float>& voice, int64_t startFrame, float amp, PanGains gains);

  struct Rendered {
    Tone tone;
    std::vector<float> voice;  // enveloped, before amp and pan
  };
  // Whether two tones make the same samples, wherever and however loud they are placed.
  static bool SameSound(const Tone& a, const Tone& b);

  int channels_;
  bool wrap_;
  int64_t frames_;
  std::vector<float> samples_;
  std::vector<Rendered> rendered_;
};

}  // namespace content
