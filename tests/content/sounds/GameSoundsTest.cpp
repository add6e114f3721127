/*
 * Measures the game's effects and music from their raw 16-bit samples, so loudness, length and
 * looping are checked without playing anything. Measure reduces a clip to its peak and its average
 * level, and the tests hold both against limits that leave room for sounds to overlap. The effects
 * and the music are read from the one shared GameSounds, and the last test builds a second one to
 * show that the samples come out identical.
 */
#include "content/sounds/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using content::GameSounds;

struct Level {
  int peak = 0;
  double rms = 0.0;  // of full scale
};

// Takes the samples of both channels together when the clip is stereo. The peak is in sample units
// while rms is a fraction of full scale: a clip that stays at 16384 gives a peak of 16384 and an
// rms of 0.5.
Level Measure(const engine::AudioClip& clip) {
  Level level;
  double sum = 0.0;
  for (int16_t s : clip.Samples()) {
    // Widened to int before taking the magnitude, since 32768, the magnitude of the lowest sample,
    // does not fit in 16 bits.
    level.peak = std::max(level.peak, std::abs(static_cast<int>(s)));
    sum += static_cast<double>(s) * s;
  }
  level.rms = std::sqrt(sum / static_cast<double>(clip.Samples().size())) / 32768.0;
  return level;
}

TEST(GameSounds, EffectsAreAudibleUnclippedClickFreeAndOfSensibleLengths) {
  const GameSounds& sounds = GameSounds::Shared();
  ASSERT_EQ(sounds.Effects().size(), static_cast<size_t>(GameSounds::kEffectCount));
  struct Length {
    int number;
    double atLeast, atMost;  // seconds
  };
  const Length lengths[] = {
      {GameSounds::kBlip, 0.05, 0.2},         {GameSounds::kSwitchOff, 0.05, 0.2},
      {GameSounds::kSwitchOn, 0.05, 0.2},     {GameSounds::kComboChime, 0.3, 1.0},
      {GameSounds::kComboSparkle, 0.3, 1.0},  {GameSounds::kLose, 0.5, 1.5},
      {GameSounds::kMerge, 0.3, 1.0},         {GameSounds::kTap, 0.05, 0.2},
      {GameSounds::kSpawn, 0.5, 1.5},         {GameSounds::kVictory, 1.0, 2.5},
  };
  std::set<std::string> names;
  // A new effect needs a row in the table above: without one the set of names stays smaller than
  // kEffectCount and the last check fails.
  for (const Length& length : lengths) {
    const engine::AudioClip& clip = *sounds.Effect(length.number);
    SCOPED_TRACE(clip.Name());
    names.insert(clip.Name());
    EXPECT_EQ(clip.SampleRate(), 44100);
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_GE(clip.DurationSeconds(), length.atLeast);
    EXPECT_LE(clip.DurationSeconds(), length.atMost);
    const Level level = Measure(clip);
    // In sample units the peak must lie between about 9830 and 26213.
    EXPECT_GT(level.peak, 32767 * 0.3);
    EXPECT_LT(level.peak, 32767 * 0.8) << "leaves headroom for overlapping sounds";
    EXPECT_GT(level.rms, 0.02);
    // Starts and ends at rest, so neither edge clicks.
    EXPECT_LT(std::abs(clip.Samples().front()), 100);
    EXPECT_LT(std::abs(clip.Samples().back()), 100);
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(GameSounds::kEffectCount)) << "every clip is its own sound";
}

TEST(GameSounds, MusicIsAWholeNumberOfBarsAndItsEndJoinsItsStart) {
  const engine::AudioClip& music = *GameSounds::Shared().Music();
  ASSERT_EQ(music.Channels(), 2);
  EXPECT_EQ(music.SampleRate(), 44100);
  // Four beats to the bar: at 120 beats per minute a bar would last 4 * 60 / 120 = 2 seconds. The
  // length may miss the whole number of bars by one frame at most.
  const double bar = 4 * 60.0 / GameSounds::kMusicBeatsPerMinute;
  EXPECT_NEAR(music.DurationSeconds(), GameSounds::kMusicBars * bar, 1.0 / 44100);
  EXPECT_GE(GameSounds::kMusicBars, 8);
  EXPECT_LE(GameSounds::kMusicBars, 16);
  const Level level = Measure(music);
  EXPECT_GT(level.rms, 0.03);
  EXPECT_LT(level.peak, 32767 * 0.6) << "music sits under the effects";

  // The step from the last frame to the first is no bigger than the steps the music takes anyway.
  const int64_t last = music.FrameCount() - 1;
  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel);
    std::vector<int> steps;
    for (int64_t f = 0; f < last; ++f) steps.push_back(std::abs(music.At(f + 1, channel) - music.At(f, channel)));
    // Puts the 99th-percentile step in its sorted place without sorting the rest: of 1000 steps,
    // index 990 has 990 steps before it that are no larger. A few sharp attacks in the music
    // therefore don't loosen the limit for the seam.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int usualStep = steps[steps.size() * 99 / 100];
    const int seam = std::abs(music.At(0, channel) - music.At(last, channel));
    EXPECT_LE(seam, usualStep) << "seam " << seam << " against a 99th-percentile step of " << usualStep;
    // Silence on both sides would make a seam of 0 and pass the check above without showing
    // anything.
    EXPECT_GT(std::abs(music.At(0, channel)) + std::abs(music.At(last, channel)), 0) << "the seam is mid-sound";
  }
}

TEST(GameSounds, BuildingAgainGivesTheSameSamples) {
  const GameSounds& shared = GameSounds::Shared();
  const GameSounds again;
  for (int n = 0; n < GameSounds::kEffectCount; ++n)
    EXPECT_EQ(again.Effect(n)->Samples(), shared.Effect(n)->Samples()) << shared.Effect(n)->Name();
  EXPECT_EQ(again.Music()->Samples(), shared.Music()->Samples());
}

}  // namespace
