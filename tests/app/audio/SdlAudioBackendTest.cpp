#include "app/desktop/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FrameQueue.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Sets environment variables for one test and puts the old values back.
class Env {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    ::setenv(name, value.c_str(), 1);
  }
  ~Env() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        ::setenv(it->name, it->value.c_str(), 1);
      } else {
        ::unsetenv(it->name);
      }
    }
  }

 private:
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

std::shared_ptr<const engine::AudioClip> Beep(double seconds, int16_t amplitude) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * i / 22050.0));
  return std::make_shared<const engine::AudioClip>("beep", 22050, 1, std::move(samples));
}

// Waits until `done` holds, for at most two seconds.
template <typename Fn>
bool WaitFor(Fn done) {
  for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

TEST(SdlAudioBackend, FallsBackToTheSilentDummyDriverAndStillMixes) {
  Env env;
  env.Set("SDL_AUDIODRIVER", "no-such-driver");
  engine::Log log;
  log.SetStderr(false);
  log.SetCapture(true);
  desktop::SdlAudioBackend audio(log);

  const std::vector<engine::LogLine> lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("dummy"), std::string::npos) << lines[0].text;
  EXPECT_EQ(audio.DriverName(), "dummy");
  ASSERT_TRUE(audio.HasDevice());

  const engine::AudioSourceId music = audio.CreateSource(0.f);  // muted music still runs
  const engine::AudioSourceId effects = audio.CreateSource(1.f);
  audio.PlayLoop(music, Beep(0.5, 3000));
  // Long enough that a busy machine still sees all three playing before the one-shots end.
  audio.PlayOneShot(effects, Beep(0.6, 3000));
  audio.PlayOneShot(effects, Beep(0.6, 3000));
  EXPECT_TRUE(WaitFor([&] { return audio.GetMixer().ActiveVoices() == 3; }));
  EXPECT_TRUE(WaitFor([&] { return audio.GetMixer().ActiveVoices() == 1; })) << "the one-shots never finished";
  audio.StopLoop(music);
  EXPECT_TRUE(WaitFor([&] { return audio.GetMixer().ActiveVoices() == 0; }));
}

TEST(SdlAudioBackend, DiskDriverWritesSilenceThenTheOneShot) {
  std::string pattern = (fs::temp_directory_path() / "trinket-audio-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path stream = dir / "mixed.raw";
  Env env;
  env.Set("SDL_AUDIODRIVER", "disk");
  env.Set("SDL_DISKAUDIOFILE", stream.string());

  engine::Log log;
  log.SetStderr(false);
  {
    desktop::SdlAudioBackend audio(log, {44100, 512});
    ASSERT_EQ(audio.DriverName(), "disk");
    const engine::AudioSourceId effects = audio.CreateSource(1.f);
    std::this_thread::sleep_for(100ms);  // some silence first
    audio.PlayOneShot(effects, Beep(0.1, 10000));
    ASSERT_TRUE(WaitFor([&] { return audio.GetMixer().ActiveVoices() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return audio.GetMixer().ActiveVoices() == 0; }));
  }

  std::ifstream in(stream, std::ios::binary);
  std::vector<int16_t> pcm;
  int16_t sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) pcm.push_back(sample);
  fs::remove_all(dir);
  ASSERT_GT(pcm.size(), 2u * 44100 / 10);
  EXPECT_EQ(pcm[0], 0);
  EXPECT_EQ(pcm[1], 0);
  int peak = 0;
  size_t loudFrames = 0;
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    if (std::abs(pcm[i]) > 5000) ++loudFrames;
    EXPECT_EQ(pcm[i], pcm[i + 1]) << "a mono clip sounds the same on both sides";
    if (pcm[i] != pcm[i + 1]) break;
  }
  EXPECT_GT(peak, 9000);
  EXPECT_LE(peak, 10000);
  // Half of a sine's cycle lies above half its peak: about 0.1 s * 44100 * 2/3 frames.
  EXPECT_GT(loudFrames, 2000u);
}

// Opened on a thread of its own, the device reaches the backend only through the frame queue, on
// the thread that runs it; until then the mixer takes commands as with no device, and afterwards
// the device plays what was started before it came.
TEST(SdlAudioBackendThread, OpensOffTheGameThreadAndTakesTheDeviceOverFromTheQueue) {
  std::string pattern = (fs::temp_directory_path() / "trinket-audio-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  Env env;
  env.Set("SDL_AUDIODRIVER", "disk");
  env.Set("SDL_DISKAUDIOFILE", (dir / "mixed.raw").string());

  engine::Log log;
  log.SetStderr(false);
  engine::FrameQueue queue;
  {
    desktop::SdlAudioBackend audio(log, queue, {44100, 512});
    const engine::AudioSourceId effects = audio.CreateSource(1.f);
    audio.PlayOneShot(effects, Beep(0.1, 10000));
    audio.FinishOpening();
    EXPECT_FALSE(audio.HasDevice()) << "the device is the game thread's only once the queue runs";
    EXPECT_EQ(audio.GetMixer().ActiveVoices(), 1);
    EXPECT_EQ(queue.RunPending(), 1u);
    ASSERT_TRUE(audio.HasDevice());
    EXPECT_EQ(audio.DriverName(), "disk");
    EXPECT_EQ(audio.DeviceRate(), 44100);
    EXPECT_TRUE(WaitFor([&] { return audio.GetMixer().ActiveVoices() == 0; })) << "the device mixes the one-shot out";
  }
  EXPECT_GT(fs::file_size(dir / "mixed.raw"), 4u * 44100 / 10);
  fs::remove_all(dir);
}

// A backend that goes before its queue ran closes the device that opened for it; the queue's
// late task then finds no one to give it to.
TEST(SdlAudioBackendThread, ABackendGoneBeforeTheHandOverClosesTheDeviceItself) {
  Env env;
  env.Set("SDL_AUDIODRIVER", "dummy");
  engine::Log log;
  log.SetStderr(false);
  engine::FrameQueue queue;
  {
    desktop::SdlAudioBackend audio(log, queue);
    audio.FinishOpening();
  }
  EXPECT_EQ(queue.RunPending(), 1u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem was shut down with the backend";
}

}  // namespace
