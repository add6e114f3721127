/*
 * Checks each request against a table of sources and turns playback into records instead of sound.
 * Creating or destroying a source and changing its volume alter only the table; one-shots, loop
 * starts and loop stops also add a record. Records hold their own share of the clip, so they
 * outlive the source.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <utility>

#include "engine/core/Assert.h"

namespace engine {

AudioSourceId RecordingAudioBackend::CreateSource(float volume) {
  sources_.push_back(Source{true, std::clamp(volume, 0.f, 1.f), nullptr});
  // The id is the new size, so the first source is 1 and 0 stays invalid. Destroyed entries are
  // kept, which keeps id - 1 a correct index.
  return AudioSourceId{static_cast<uint32_t>(sources_.size())};
}

void RecordingAudioBackend::DestroySource(AudioSourceId source) {
  Source& s = Live(source);
  s.live = false;
  // A loop ended this way leaves no LoopStop record; only StopLoop() writes one.
  s.loop.reset();
}

void RecordingAudioBackend::SetVolume(AudioSourceId source, float volume) {
  Live(source).volume = std::clamp(volume, 0.f, 1.f);
}

float RecordingAudioBackend::Volume(AudioSourceId source) const { return Live(source).volume; }

void RecordingAudioBackend::PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip,
                                        float volumeScale) {
  // Called for its assertion alone, so a dead source is caught even when the clip is empty.
  Live(source);
  if (clip == nullptr || clip->Empty()) return;
  Record(AudioEvent::OneShot, source, std::move(clip), volumeScale);
}

void RecordingAudioBackend::PlayLoop(AudioSourceId source, std::shared_ptr<const AudioClip> clip) {
  Source& s = Live(source);
  if (clip == nullptr || clip->Empty()) return;
  // Copied, not moved, because the record below needs the clip too.
  s.loop = clip;
  Record(AudioEvent::LoopStart, source, std::move(clip), 1.f);
}

void RecordingAudioBackend::StopLoop(AudioSourceId source) {
  Source& s = Live(source);
  // Stopping a source that has no loop is allowed and records nothing.
  if (s.loop == nullptr) return;
  s.loop.reset();
  Record(AudioEvent::LoopStop, source, nullptr, 1.f);
}

const AudioClip* RecordingAudioBackend::LoopingClip(AudioSourceId source) const { return Live(source).loop.get(); }

bool RecordingAudioBackend::IsLive(AudioSourceId source) const {
  // Zero is ruled out first, since value - 1 would wrap around to a huge index.
  return source.IsValid() && source.value <= sources_.size() && sources_[source.value - 1].live;
}

// Leaves an empty list behind, so the next call returns only newer records.
std::vector<AudioRecord> RecordingAudioBackend::TakeRecords() { return std::exchange(records_, {}); }

RecordingAudioBackend::Source& RecordingAudioBackend::Live(AudioSourceId source) {
  TK_ASSERT(IsLive(source), "audio source is unknown or destroyed");
  return sources_[source.value - 1];
}

const RecordingAudioBackend::Source& RecordingAudioBackend::Live(AudioSourceId source) const {
  TK_ASSERT(IsLive(source), "audio source is unknown or destroyed");
  return sources_[source.value - 1];
}

void RecordingAudioBackend::Record(AudioEvent event, AudioSourceId source, std::shared_ptr<const AudioClip> clip,
                                   float volumeScale) {
  AudioRecord record;
  record.event = event;
  // The name is read before the move on the next line empties the pointer.
  record.clipName = clip != nullptr ? clip->Name() : std::string();
  record.clip = std::move(clip);
  record.source = source;
  // The volume is copied, so later changes do not alter records already made.
  record.sourceVolume = sources_[source.value - 1].volume;
  record.volumeScale = volumeScale;
  record.frame = frame_;
  records_.push_back(std::move(record));
}

}  // namespace engine
