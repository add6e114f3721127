/*
 * Checks that the recording backend logs plays and loop changes as events that carry the source,
 * its volume at that moment, the per-play scale and the current frame number. The test plays
 * through two sources, drains the log with TakeRecords and compares it entry by entry with a
 * table. It then stops the loop, which shows that draining empties the log but leaves the loop
 * itself playing.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// 441 frames at 44100 Hz make a 10 ms mono clip. The test compares clips by name and pointer, not
// by their samples.
std::shared_ptr<const engine::AudioClip> Clip(const char* name) {
  return std::make_shared<const engine::AudioClip>(name, 44100, 1, std::vector<int16_t>(441, 100));
}

TEST(RecordingAudioBackend, RecordsOverlappingOneShotsInOrderWithTheirSourceVolumeAtTheTime) {
  engine::RecordingAudioBackend audio;
  const engine::AudioSourceId effects = audio.CreateSource(1.f);
  const engine::AudioSourceId music = audio.CreateSource(0.5f);
  auto tap = Clip("tap");
  auto close = Clip("close");
  auto tune = Clip("tune");

  audio.SetFrame(7);
  audio.PlayOneShot(effects, tap);
  audio.PlayOneShot(effects, tap, 0.5f);  // a second copy on top of the first
  audio.PlayOneShot(effects, close);
  audio.SetVolume(effects, 0.f);          // muted after the click started: it was heard
  audio.SetFrame(8);
  audio.PlayOneShot(effects, tap);
  audio.PlayLoop(music, tune);

  std::vector<engine::AudioRecord> records = audio.TakeRecords();
  ASSERT_EQ(records.size(), 5u);
  struct Expected {
    engine::AudioEvent event;
    const char* clip;
    engine::AudioSourceId source;
    float sourceVolume;
    float volumeScale;
    int64_t frame;
  };
  const Expected expected[] = {
      {engine::AudioEvent::OneShot, "tap", effects, 1.f, 1.f, 7},
      {engine::AudioEvent::OneShot, "tap", effects, 1.f, 0.5f, 7},
      {engine::AudioEvent::OneShot, "close", effects, 1.f, 1.f, 7},
      {engine::AudioEvent::OneShot, "tap", effects, 0.f, 1.f, 8},
      {engine::AudioEvent::LoopStart, "tune", music, 0.5f, 1.f, 8},
  };
  // The size check above has to be a fatal ASSERT, because this loop indexes the five-entry table
  // by the number of records.
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].event, expected[i].event);
    EXPECT_EQ(records[i].clipName, expected[i].clip);
    EXPECT_EQ(records[i].source, expected[i].source);
    EXPECT_FLOAT_EQ(records[i].sourceVolume, expected[i].sourceVolume);
    EXPECT_FLOAT_EQ(records[i].volumeScale, expected[i].volumeScale);
    EXPECT_EQ(records[i].frame, expected[i].frame);
  }
  EXPECT_EQ(records[0].clip, tap);
  EXPECT_TRUE(records[4].Looping());
  // The records have already been taken here, so what a source is looping must be kept apart from
  // them.
  EXPECT_EQ(audio.LoopingClip(music), tune.get());

  EXPECT_TRUE(audio.TakeRecords().empty());
  audio.StopLoop(music);
  records = audio.TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].event, engine::AudioEvent::LoopStop);
  EXPECT_EQ(audio.LoopingClip(music), nullptr);
}

}  // namespace
