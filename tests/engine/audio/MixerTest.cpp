/*
 * Drives the mixer by hand and compares its output sample by sample, without an audio device.
 * Play, stop and volume calls queue up and take effect in a later Mix call, so the tests send
 * commands first and then mix a chosen number of frames. Volume changes and the starts and ends of
 * loops glide over a short ramp, and exact values are therefore expected once kSettleFrames have
 * passed. One-shots start at their full level at once.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Assert.h"

namespace {

// The mixer's output rate and the default rate of test clips. With both equal no resampling takes
// place, and samples can be compared exactly.
constexpr int kRate = 44100;
// Frames until a volume change has fully arrived: the glide plus one mixing block of slack.
constexpr int kSettleFrames = static_cast<int>(engine::Mixer::kVolumeRampSeconds * kRate) + 256;

std::shared_ptr<const engine::AudioClip> Clip(std::vector<int16_t> samples, int rate = kRate, int channels = 1) {
  return std::make_shared<const engine::AudioClip>("test", rate, channels, std::move(samples));
}

std::shared_ptr<const engine::AudioClip> Constant(int16_t value, int frames) {
  return Clip(std::vector<int16_t>(static_cast<size_t>(frames), value));
}

// Output is interleaved stereo: frame k has its left sample at 2 * k and its right at 2 * k + 1.
// The buffer starts out filled with 12345, so a frame that the mixer fails to write does not pass
// for silence.
std::vector<int16_t> Mix(engine::Mixer& mixer, int frames) {
  std::vector<int16_t> out(2 * static_cast<size_t>(frames), 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(Mixer, SumsOverlappingVoicesUntilTheLimiter) {
  engine::Mixer mixer(kRate);
  const engine::AudioSourceId effects = mixer.CreateSource(1.f);
  mixer.PlayOneShot(effects, Constant(1000, 100));
  std::vector<int16_t> out = Mix(mixer, 10);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[19], 1000);

  // A stereo clip joins 10 frames in: left 2000, right -500.
  std::vector<int16_t> stereo;
  for (int i = 0; i < 50; ++i) stereo.insert(stereo.end(), {2000, -500});
  mixer.PlayOneShot(effects, Clip(stereo, kRate, 2));
  out = Mix(mixer, 100);
  // The mono clip has 90 of its 100 frames left and sounds equally on both sides: 1000 + 2000 =
  // 3000 on the left and 1000 - 500 = 500 on the right. The stereo clip ends after 50 frames, the
  // mono clip after 90.
  for (int k = 0; k < 50; ++k) {
    ASSERT_EQ(out[2 * k], 3000) << k;
    ASSERT_EQ(out[2 * k + 1], 500) << k;
  }
  for (int k = 50; k < 90; ++k) ASSERT_EQ(out[2 * k], 1000) << k;
  for (int k = 90; k < 100; ++k) ASSERT_EQ(out[2 * k], 0) << k;

  // Loud sums bend below the straight sum, stay above the knee and never wrap around.
  mixer.PlayOneShot(effects, Constant(14000, 1));
  mixer.PlayOneShot(effects, Constant(14000, 1));
  out = Mix(mixer, 2);
  EXPECT_LT(out[0], 28000);
  EXPECT_GT(out[0], engine::Mixer::kLimiterKnee * 32768);
  EXPECT_EQ(out[2], 0);
  // The straight sum is -120000, which would wrap to 11072 in 16 bits. The limiter has to hold it
  // close to the negative end instead.
  for (int i = 0; i < 4; ++i) mixer.PlayOneShot(effects, Constant(-30000, 1));
  EXPECT_LE(Mix(mixer, 1)[0], -32700);
  // Float output has full scale at 1.0. The two clips add up to nearly 2.0 and must come out just
  // under or at 1.0.
  std::vector<float> floats(2);
  mixer.PlayOneShot(effects, Constant(32767, 1));
  mixer.PlayOneShot(effects, Constant(32767, 1));
  mixer.Mix(floats.data(), 1);
  EXPECT_LE(floats[0], 1.f);
  EXPECT_GT(floats[0], 0.99f);
}

TEST(Mixer, VolumeChangeGlidesIntoAVoiceAlreadyPlaying) {
  engine::Mixer mixer(kRate);
  const engine::AudioSourceId effects = mixer.CreateSource(1.f);
  mixer.PlayOneShot(effects, Constant(10000, kRate), 0.5f);
  // Index 1998 is the left sample of frame 999, the last one mixed: 10000 times the play volume of
  // 0.5.
  EXPECT_EQ(Mix(mixer, 1000)[1998], 5000);

  mixer.SetVolume(effects, 0.25f);
  EXPECT_FLOAT_EQ(mixer.Volume(effects), 0.25f);
  const std::vector<int16_t> out = Mix(mixer, 2000);
  // Frame 10 is already quieter, so the glide starts with the block and not after it.
  EXPECT_LT(out[20], 5000);
  for (int k = 1; k < 2000; ++k) ASSERT_LE(out[2 * k], out[2 * k - 2]) << "a step, not a glide, at " << k;
  // Play volume and source volume multiply: 10000 * 0.5 * 0.25 = 1250.
  for (int k = kSettleFrames; k < 2000; ++k) ASSERT_EQ(out[2 * k], 1250) << k;
}

TEST(Mixer, LoopingVoicePlaysSeamlesslyAcrossItsEnd) {
  // A sawtooth with distinct samples shows any skipped, repeated or misplaced frame at the seam.
  std::vector<int16_t> saw;
  for (int i = 0; i < 100; ++i) saw.push_back(static_cast<int16_t>(i * 300 - 15000));
  for (int clipRate : {kRate, kRate / 2}) {
    SCOPED_TRACE(clipRate);
    engine::Mixer mixer(kRate);
    const engine::AudioSourceId music = mixer.CreateSource(0.5f);
    mixer.PlayLoop(music, Clip(saw, clipRate));
    const std::vector<int16_t> out = Mix(mixer, 2000);
    for (int k = kSettleFrames; k < 2000; ++k) {  // once the loop's fade-in is over
      float expected;
      if (clipRate == kRate) {
        expected = saw[k % 100];
      } else {  // twice the clip's rate: every other frame lies halfway, also across the seam
        const int at = k / 2;
        // At half the rate, output frame 199 lies between clip frames 99 and 0: 0.5 * (14700 -
        // 15000) = -150, and the source volume of 0.5 makes it -75.
        expected = k % 2 == 0 ? saw[at % 100] : 0.5f * (saw[at % 100] + saw[(at + 1) % 100]);
      }
      ASSERT_NEAR(out[2 * k], 0.5f * expected, 1.f) << k;
    }
    // The loop has gone round at least ten times by now and still occupies one voice.
    EXPECT_EQ(mixer.ActiveVoices(), 1);
  }
}

TEST(Mixer, DropsAOneShotOnceItHasPlayedOut) {
  engine::Mixer mixer(kRate);
  const engine::AudioSourceId effects = mixer.CreateSource(1.f);
  mixer.PlayOneShot(effects, Constant(700, 100));
  EXPECT_EQ(Mix(mixer, 99)[196], 700);
  // One frame of the 100 is still to come, so the voice must stay. It is freed in the block that
  // plays that frame.
  EXPECT_EQ(mixer.ActiveVoices(), 1);
  const std::vector<int16_t> out = Mix(mixer, 50);
  EXPECT_EQ(out[0], 700);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(mixer.ActiveVoices(), 0);

  // Every voice is free again: a full table of new one-shots is accepted.
  for (int i = 0; i < engine::Mixer::kMaxVoices; ++i) mixer.PlayOneShot(effects, Constant(1, 10));
  // The plays are still queued until a mix takes them in. One frame is enough for that and leaves
  // the 10-frame clips sounding while they are counted.
  Mix(mixer, 1);
  EXPECT_EQ(mixer.ActiveVoices(), engine::Mixer::kMaxVoices);
  EXPECT_EQ(mixer.DroppedVoices(), 0);
}

TEST(Mixer, MutedSourceKeepsItsMusicMovingSoUnmutingResumesInPlace) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 1000; ++i) ramp.push_back(static_cast<int16_t>(i * 20 - 10000));
  engine::Mixer mixer(kRate);
  const engine::AudioSourceId music = mixer.CreateSource(1.f);
  mixer.PlayLoop(music, Clip(ramp));
  Mix(mixer, 300);

  mixer.SetVolume(music, 0.f);
  std::vector<int16_t> out = Mix(mixer, 2000);
  for (int k = kSettleFrames; k < 2000; ++k) ASSERT_EQ(out[2 * k], 0) << k;

  mixer.SetVolume(music, 1.f);
  out = Mix(mixer, 1000);
  // The loop has run 300 frames before the mute and 2000 during it, so frame k reads position 2300
  // + k. At k = 900 that is 3200 % 1000 = 200, whose sample is 200 * 20 - 10000 = -6000.
  for (int k = kSettleFrames; k < 1000; ++k) ASSERT_EQ(out[2 * k], ramp[(2300 + k) % 1000]) << k;
}

// Largest step between neighbouring frames of the left channel.
int LargestStep(const std::vector<int16_t>& out) {
  int largest = 0;
  // Starts at the second frame and moves by two, which stays on the left channel. The difference
  // is computed as int, so even a jump across the full range does not overflow.
  for (size_t i = 2; i < out.size(); i += 2) largest = std::max(largest, std::abs(out[i] - out[i - 2]));
  return largest;
}

TEST(Mixer, MusicFadesInAndOutInsteadOfClicking) {
  engine::Mixer mixer(kRate);
  const engine::AudioSourceId music = mixer.CreateSource(1.f);
  auto loud = Constant(20000, 1000);
  mixer.PlayLoop(music, loud);
  EXPECT_EQ(mixer.LoopingClip(music), loud.get());
  std::vector<int16_t> out = Mix(mixer, kSettleFrames + 10);
  EXPECT_LT(out[0], 200);
  EXPECT_EQ(out.back(), 20000);
  // The steepest step a straight ramp needs, with 10 added for rounding. A ramp of 441 frames, for
  // example, would allow 20000 / 441 = 45, plus 10, so 55 per frame.
  const int smooth = static_cast<int>(20000 / (engine::Mixer::kVolumeRampSeconds * kRate)) + 10;
  EXPECT_LE(LargestStep(out), smooth);

  mixer.StopLoop(music);
  // The source reports no loop as soon as it is told to stop, although the voice goes on sounding
  // until its fade is over.
  EXPECT_EQ(mixer.LoopingClip(music), nullptr);
  out = Mix(mixer, kSettleFrames + 10);
  EXPECT_GT(out[0], 19000);
  EXPECT_EQ(out.back(), 0);
  EXPECT_LE(LargestStep(out), smooth);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// Turns failed engine asserts into exceptions for as long as it lives, so a test can expect one.
// The handler is shared by the whole program, and the destructor puts the previous one back even
// when a test leaves its scope early.
class AssertsThrow {
 public:
  AssertsThrow()
      : previous_(engine::SetAssertHandler(
            [](const char*, int, const std::string& message) { throw std::logic_error(message); })) {}
  ~AssertsThrow() { engine::SetAssertHandler(previous_); }

 private:
  engine::AssertHandler previous_;
};

TEST(Mixer, DestroyedSourceFadesOutAndItsIdNeverReachesTheNextOne) {
  engine::Mixer mixer(kRate);
  const engine::AudioSourceId old = mixer.CreateSource(1.f);
  mixer.PlayOneShot(old, Constant(5000, kRate));
  mixer.PlayLoop(old, Constant(5000, kRate));
  // One-shot and loop add up to 10000 once the loop has faded in.
  EXPECT_EQ(Mix(mixer, kSettleFrames).back(), 10000);

  mixer.DestroySource(old);
  const engine::AudioSourceId next = mixer.CreateSource(0.5f);  // takes the freed slot at once
  std::vector<int16_t> out = Mix(mixer, kSettleFrames);
  EXPECT_GT(out[0], 9000) << "the old sounds fade at their own level, not the new source's";
  EXPECT_EQ(out.back(), 0);
  EXPECT_EQ(mixer.ActiveVoices(), 0);

  EXPECT_FALSE(mixer.IsLive(old));
  EXPECT_TRUE(mixer.IsLive(next));
  AssertsThrow asserts;
  // The slot now belongs to the new source, so the old id has to be refused and not act on its
  // successor. The check below shows that the successor's volume was left alone.
  EXPECT_THROW(mixer.SetVolume(old, 1.f), std::logic_error);
  EXPECT_FLOAT_EQ(mixer.Volume(next), 0.5f);
}

TEST(Mixer, CommandsFromTheGameThreadAllArriveWhileAnotherThreadMixes) {
  engine::Mixer mixer(kRate);
  const engine::AudioSourceId music = mixer.CreateSource(1.f);
  const engine::AudioSourceId effects = mixer.CreateSource(1.f);
  std::atomic<bool> stop{false};
  std::thread audioThread([&] {
    std::vector<int16_t> buffer(2 * 512);
    while (!stop.load()) mixer.Mix(buffer.data(), 512);
  });
  auto tick = Constant(1, 5);
  // Floods the queue while the other thread empties it. The last volume sent here is 0.9, so if
  // the 0.75 below were lost, the final level would be 8000 * 0.9 = 7200 and not 6000.
  for (int i = 0; i < 5000; ++i) {
    mixer.PlayOneShot(effects, tick);
    mixer.SetVolume(music, static_cast<float>(i % 10) / 10.f);
  }
  mixer.PlayLoop(music, Constant(8000, 64));
  mixer.SetVolume(music, 0.75f);
  // Silences ticks that are still queued or sounding, so the music alone makes up the final level.
  mixer.SetVolume(effects, 0.f);
  stop.store(true);
  // Joined before this thread mixes, so that Mix does not run on two threads at once.
  audioThread.join();

  Mix(mixer, 0);  // what was still queued
  const std::vector<int16_t> out = Mix(mixer, kSettleFrames + 10);
  EXPECT_EQ(out.back(), 6000);
}

}  // namespace
