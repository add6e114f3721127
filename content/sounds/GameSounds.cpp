/*
 * Synthesises the sound clips in memory. Each clip function makes a Synth of fixed length, adds
 * Tone and Noise parts at chosen start times, and passes it to Done, which turns it into a shared
 * immutable clip. The constructor runs these functions and stores the effects by number with the
 * music beside them, and Shared keeps one such table for the program. The random-looking parts
 * start from constant seeds, so they do not depend on when the table is built.
 */
#include "content/sounds/GameSounds.h"

#include <array>

#include "content/sounds/Synth.h"
#include "engine/core/Assert.h"

namespace content {
namespace {

using Partials = std::vector<Partial>;

// Each pair is a multiple of the note's frequency and its level beside the fundamental. Whole
// multiples blend into one pitch, the uneven ones in kGlock give a struck-metal ring, and kHollow
// uses odd multiples only.
const Partials kBell = {{1.f, 1.f}, {2.f, 0.35f}, {3.01f, 0.18f}, {4.2f, 0.1f}};
const Partials kGlock = {{1.f, 1.f}, {2.76f, 0.4f}, {5.4f, 0.2f}, {8.93f, 0.08f}};
const Partials kPluck = {{1.f, 1.f}, {2.f, 0.45f}, {3.f, 0.2f}, {4.f, 0.08f}};
const Partials kBrass = {{1.f, 1.f}, {2.f, 0.6f}, {3.f, 0.45f}, {4.f, 0.3f}, {5.f, 0.18f}, {6.f, 0.1f}};
const Partials kHollow = {{1.f, 1.f}, {3.f, 0.3f}, {5.f, 0.15f}, {7.f, 0.07f}};
const Partials kPad = {{1.f, 1.f}, {2.f, 0.25f}, {3.f, 0.08f}};

std::shared_ptr<const engine::AudioClip> Done(const Synth& synth, const char* name, float peak) {
  return std::make_shared<const engine::AudioClip>(synth.ToClip(name, peak));
}

// Fills in what the notes have in common; envelope, glide, pan and vibrato keep Tone's defaults
// until the caller sets them. `midi` is a double so that a note can sit between semitones, as the
// detuned pads do.
Tone Note(double start, double midi, double duration, float amp, const Partials& partials) {
  Tone tone;
  tone.start = start;
  tone.freq = Synth::NoteHz(midi);
  tone.duration = duration;
  tone.amp = amp;
  tone.partials = partials;
  return tone;
}

std::shared_ptr<const engine::AudioClip> Blip() {
  Synth synth(0.1, 1);
  Tone tone = Note(0.0, 76, 0.09, 1.f, {{1.f, 1.f}, {2.f, 0.15f}});
  tone.attack = 0.004;
  tone.decay = 0.04;
  tone.release = 0.03;
  synth.Add(tone);
  return Done(synth, "blip", 0.45f);
}

// Two soft ticks, stepping up for "on" and down for "off".
std::shared_ptr<const engine::AudioClip> Switch(bool on) {
  Synth synth(0.1, 1);
  // For "on", the ticks glide from 950 to 1092.5 Hz and from 1500 to 1725; "off" swaps the pitches
  // and bends each down by 15 percent.
  const double pitches[2] = {on ? 950.0 : 1500.0, on ? 1500.0 : 950.0};
  for (int i = 0; i < 2; ++i) {
    Tone tick;
    tick.start = 0.045 * i;
    tick.freq = pitches[i];
    tick.freqEnd = pitches[i] * (on ? 1.15 : 0.85);
    tick.duration = 0.035;
    tick.attack = 0.0015;
    tick.decay = 0.009;
    tick.release = 0.01;
    tick.amp = i == 0 ? 0.8f : 1.f;
    tick.partials = {{1.f, 1.f}, {2.4f, 0.3f}};
    synth.Add(tick);
  }
  return Done(synth, on ? "switch-on" : "switch-off", 0.5f);
}

// First half of the combo: a quick rising bell arpeggio.
std::shared_ptr<const engine::AudioClip> ComboChime() {
  // The length covers the last note, which starts at 0.15 s and lasts 0.45, with a little to
  // spare. Adding or lengthening notes means raising it.
  Synth synth(0.65, 1);
  const double notes[] = {88, 92, 95, 100};
  for (int i = 0; i < 4; ++i) {
    Tone bell = Note(0.05 * i, notes[i], 0.45, i == 3 ? 1.f : 0.8f, kBell);
    bell.attack = 0.002;
    bell.decay = 0.18;
    bell.release = 0.1;
    bell.brightDecay = 4.f;
    synth.Add(bell);
  }
  return Done(synth, "combo-chime", 0.6f);
}

// Second half of the combo: glitter of tiny high pings over a bright shimmer.
std::shared_ptr<const engine::AudioClip> ComboSparkle() {
  Synth synth(0.6, 1);
  const double pentatonic[] = {96, 98, 100, 103, 105, 108};
  uint32_t state = 0x5eed;
  for (int i = 0; i < 14; ++i) {
    // Unsigned arithmetic wraps, which gives a small repeatable random sequence. The picks below
    // use higher bits, because the lowest bits of such a generator repeat quickly.
    state = state * 1664525u + 1013904223u;
    const double start = 0.025 * i + 0.01 * static_cast<double>((state >> 8) % 100) / 100.0;
    Tone ping = Note(start, pentatonic[(state >> 20) % 6], 0.16, 1.f - 0.045f * static_cast<float>(i),
                     {{1.f, 1.f}, {2.01f, 0.2f}});
    ping.attack = 0.001;
    ping.decay = 0.05;
    ping.release = 0.05;
    synth.Add(ping);
  }
  Noise shimmer;
  shimmer.duration = 0.55;
  shimmer.attack = 0.02;
  shimmer.release = 0.4;
  shimmer.amp = 0.2f;
  shimmer.fromHz = 6000.f;
  shimmer.toHz = 7000.f;
  shimmer.resonance = 0.5f;
  shimmer.seed = 77;
  synth.Add(shimmer);
  return Done(synth, "combo-sparkle", 0.5f);
}

// A hollow "wah-wah": one short step down, then a long drooping fall.
std::shared_ptr<const engine::AudioClip> Lose() {
  Synth synth(1.05, 1);
  Tone first = Note(0.0, 67, 0.3, 1.f, kHollow);
  // The first tone sags one semitone, 67 to 66; the second falls seven, 65 to 58.
  first.freqEnd = Synth::NoteHz(66);
  first.attack = 0.02;
  first.release = 0.08;
  synth.Add(first);
  Tone fall = Note(0.32, 65, 0.7, 1.f, kHollow);
  fall.freqEnd = Synth::NoteHz(58);
  fall.attack = 0.03;
  fall.release = 0.3;
  fall.vibratoHz = 5.5f;
  fall.vibratoCents = 25.f;
  fall.brightDecay = 0.8f;
  synth.Add(fall);
  return Done(synth, "lose", 0.35f);  // a held tone: quieter peak, same loudness as the rest
}

// A bright two-note glockenspiel chime.
std::shared_ptr<const engine::AudioClip> Merge() {
  Synth synth(0.75, 1);
  const double notes[] = {84, 91};
  for (int i = 0; i < 2; ++i) {
    Tone chime = Note(0.03 * i, notes[i], 0.7, 1.f, kGlock);
    chime.attack = 0.002;
    chime.decay = 0.22;
    chime.release = 0.15;
    chime.brightDecay = 3.f;
    synth.Add(chime);
  }
  return Done(synth, "merge", 0.6f);
}

// A soft round pop: a quick downward sine glide, rounded at the start so it never clicks.
std::shared_ptr<const engine::AudioClip> Tap() {
  Synth synth(0.11, 1);
  Tone pop;
  pop.freq = 520.0;
  pop.freqEnd = 250.0;
  pop.duration = 0.1;
  pop.attack = 0.003;
  pop.decay = 0.03;
  pop.release = 0.03;
  pop.amp = 1.f;
  pop.partials = {{1.f, 1.f}, {2.f, 0.2f}};
  synth.Add(pop);
  return Done(synth, "tap", 0.55f);
}

// A rising whoosh carrying an upward arpeggio: the objects arrive.
std::shared_ptr<const engine::AudioClip> Spawn() {
  Synth synth(1.0, 1);
  Noise whoosh;
  whoosh.duration = 0.8;
  whoosh.attack = 0.4;
  whoosh.release = 0.35;
  whoosh.amp = 0.8f;
  whoosh.fromHz = 350.f;
  whoosh.toHz = 4000.f;
  whoosh.resonance = 0.7f;
  whoosh.seed = 31;
  synth.Add(whoosh);
  const double notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    // The plucks enter every 0.1 s from 0.1 to 0.5, around the point at 0.4 s where the noise
    // finishes its attack.
    Tone pluck = Note(0.1 + 0.1 * i, notes[i], 0.35, 0.5f, kPluck);
    pluck.attack = 0.003;
    pluck.decay = 0.12;
    pluck.release = 0.1;
    pluck.brightDecay = 5.f;
    synth.Add(pluck);
  }
  return Done(synth, "spawn", 0.6f);
}

// A short brass-like fanfare ending on a held major chord with a bell on top.
std::shared_ptr<const engine::AudioClip> Victory() {
  Synth synth(2.0, 1);
  struct Step {
    double start, midi, length;
  };
  const Step steps[] = {{0.0, 67, 0.14}, {0.15, 72, 0.14}, {0.3, 76, 0.14}, {0.45, 79, 0.3}, {0.78, 76, 0.14},
                        {0.93, 79, 0.95}};
  for (const Step& step : steps) {
    // The extra 0.06 s makes neighbouring notes overlap: the first lasts to 0.20 and the second
    // enters at 0.15.
    Tone horn = Note(step.start, step.midi, step.length + 0.06, 0.6f, kBrass);
    horn.attack = 0.02;
    // Only the final 0.95 s step passes 0.5, so it alone gets the long release and the vibrato.
    horn.release = step.length > 0.5 ? 0.45 : 0.05;
    horn.brightDecay = 0.6f;
    if (step.length > 0.5) {
      horn.vibratoHz = 5.f;
      horn.vibratoCents = 12.f;
    }
    synth.Add(horn);
  }
  // These notes start with the last horn note at 0.93 and fill in the C major chord under its 79.
  // The bell shares that start too, so all three times must move together.
  for (double midi : {64.0, 67.0, 72.0}) {
    Tone chord = Note(0.93, midi, 1.0, 0.25f, kBrass);
    chord.attack = 0.03;
    chord.release = 0.5;
    chord.brightDecay = 1.f;
    synth.Add(chord);
  }
  Tone bell = Note(0.93, 96, 0.9, 0.3f, kBell);
  bell.attack = 0.002;
  bell.decay = 0.3;
  bell.release = 0.3;
  bell.brightDecay = 3.f;
  synth.Add(bell);
  return Done(synth, "victory", 0.65f);
}

// Eight bars in C at a relaxed pace: pad chords, a plucked bass, a soft arpeggio and a bell melody.
// Rendered on a wrapping buffer so the last bar's tails ring into the first: the loop has no seam.
std::shared_ptr<const engine::AudioClip> ComposeMusic() {
  const double beat = 60.0 / GameSounds::kMusicBeatsPerMinute;
  const double bar = 4 * beat;
  // At 0.6 s a beat, a bar lasts 2.4 s and the loop 19.2 s. The last bar's pads start at 16.8 s
  // and last 3.2 s, so their final 0.8 s wraps round to the start.
  Synth synth(GameSounds::kMusicBars * bar, 2, true);

  struct Chord {
    double bass;
    std::array<double, 3> notes;
  };
  // One chord per bar: C, Am, F, G, C, Am, Dm, G, the last leading back to the opening C. Raising
  // kMusicBars without adding rows would leave zero-filled chords here and bars with no melody
  // below.
  const Chord chords[GameSounds::kMusicBars] = {
      {36, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
      {36, {60, 64, 67}}, {45, {57, 60, 64}}, {38, {57, 62, 65}}, {43, {59, 62, 67}},
  };
  for (int b = 0; b < GameSounds::kMusicBars; ++b) {
    const Chord& chord = chords[b];
    const double at = b * bar;
    for (double note : chord.notes) {
      for (int side = -1; side <= 1; side += 2) {  // two slightly detuned voices, one each side
        Tone pad = Note(at, note + 0.04 * side, bar + 0.8, 0.09f, kPad);
        pad.attack = 0.5;
        pad.release = 0.9;
        pad.pan = 0.45f * static_cast<float>(side);
        synth.Add(pad);
      }
    }
    for (int half = 0; half < 2; ++half) {
      Tone bass = Note(at + half * 2 * beat, chord.bass, 1.3, 0.32f, kPluck);
      bass.attack = 0.01;
      bass.decay = 0.45;
      bass.release = 0.3;
      bass.brightDecay = 2.f;
      synth.Add(bass);
    }
    const int pattern[] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int e = 0; e < 8; ++e) {
      // Eighth notes 0.3 s apart, an octave above the pad. The pattern values index the three
      // chord notes, so they must stay within 0 to 2.
      Tone arp = Note(at + e * beat / 2, chord.notes[static_cast<size_t>(pattern[e])] + 12, 0.5, 0.06f, kBell);
      arp.attack = 0.004;
      arp.decay = 0.15;
      arp.release = 0.2;
      arp.brightDecay = 4.f;
      arp.pan = e % 2 == 0 ? -0.5f : 0.5f;
      synth.Add(arp);
    }
  }

  struct MelodyNote {
    double midi, beats;
  };
  const std::vector<MelodyNote> melody[GameSounds::kMusicBars] = {
      {{76, 1}, {79, 1}, {77, 1}, {76, 1}}, {{72, 2}, {69, 1}, {72, 1}},
      {{77, 1.5}, {76, 0.5}, {74, 1}, {72, 1}}, {{74, 3}, {71, 1}},
      {{76, 1}, {79, 1}, {84, 1}, {83, 1}}, {{81, 2}, {79, 1}, {76, 1}},
      {{77, 1}, {76, 1}, {74, 1}, {77, 1}}, {{79, 2}, {74, 1}, {71, 1}},
  };
  for (int b = 0; b < GameSounds::kMusicBars; ++b) {
    // The start time is set again from the bar number, so a bar whose beats do not add up to 4
    // would leave a gap or an overlap but not shift later bars.
    double at = b * bar;
    for (const MelodyNote& note : melody[b]) {
      Tone lead = Note(at, note.midi, note.beats * beat + 0.35, 0.2f, kPluck);
      lead.attack = 0.008;
      lead.decay = 0.5;
      lead.release = 0.25;
      lead.brightDecay = 2.5f;
      lead.pan = 0.1f;
      synth.Add(lead);
      at += note.beats * beat;
    }
  }
  return Done(synth, "music", 0.45f);
}

}  // namespace

// The local static is built on the first call, and C++ makes concurrent first calls wait for it.
// That call must come after static initialisation, because the partial tables above are set up
// then.
const GameSounds& GameSounds::Shared() {
  static const GameSounds sounds;
  return sounds;
}

// The list order is the effect numbering: Switch(false) lands on 1 as kSwitchOff and Switch(true)
// on 2. A new clip needs a matching constant and a larger kEffectCount.
GameSounds::GameSounds()
    : effects_{Blip(), Switch(false), Switch(true), ComboChime(), ComboSparkle(), Lose(), Merge(), Tap(), Spawn(),
               Victory()},
      music_(ComposeMusic()) {}

const std::shared_ptr<const engine::AudioClip>& GameSounds::Effect(int number) const {
  TK_ASSERT(number >= 0 && number < kEffectCount, "no effect clip with that number");
  return effects_[static_cast<size_t>(number)];
}

}  // namespace content
