// Sound out on the desktop: an SDL2 audio device whose callback runs engine::Mixer.
// With no usable device (no sound card, a server, CI) it falls back to SDL's silent `dummy` driver
// and says so once in the log, so the game runs the same, unheard. Never stops the game for audio.
// SDL_AUDIODRIVER=disk (with SDL_DISKAUDIOFILE) writes the mixed stream to a file instead.
// Given the engine's frame queue, it opens the device on a thread of its own (with no sound
// device that takes SDL a tenth of a second) and the game thread takes the open device over from
// the queue; until then the mixer runs as with no device. Start SDL video before making it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"

namespace engine {
class FrameQueue;
class Log;
}

namespace desktop {

struct SdlAudioOptions {
  int sampleRate = 44100;
  int bufferFrames = 1024;  // a power of two; about 23 ms at 44.1 kHz
};

class SdlAudioBackend final : public engine::AudioBackend {
 public:
  explicit SdlAudioBackend(engine::Log& log, SdlAudioOptions options = {});
  // Opens the device off the calling (game) thread; `handover` brings it back. Call
  // FinishOpening() before the queue goes or SDL shuts down.
  SdlAudioBackend(engine::Log& log, engine::FrameQueue& handover, SdlAudioOptions options = {});
  // Waits for the opening thread, if any; the device still arrives through the queue.
  void FinishOpening();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // The SDL driver mixing for us ("pulseaudio", "alsa", "dummy", "disk"...), empty with no device.
  const std::string& DriverName() const { return driver_; }
  bool HasDevice() const { return device_ != 0; }
  int DeviceRate() const { return mixer_->DeviceRate(); }
  const engine::Mixer& GetMixer() const { return *mixer_; }

  engine::AudioSourceId CreateSource(float volume) override;
  void DestroySource(engine::AudioSourceId source) override;
  void SetVolume(engine::AudioSourceId source, float volume) override;
  float Volume(engine::AudioSourceId source) const override;
  void PlayOneShot(engine::AudioSourceId source, std::shared_ptr<const engine::AudioClip> clip,
                   float volumeScale = 1.f) override;
  void PlayLoop(engine::AudioSourceId source, std::shared_ptr<const engine::AudioClip> clip) override;
  void StopLoop(engine::AudioSourceId source) override;
  const engine::AudioClip* LoopingClip(engine::AudioSourceId source) const override;

 private:
  static void Fill(void* self, uint8_t* stream, int bytes);
  struct Opened {
    uint32_t device = 0;  // paused
    int rate = 0;
    std::string driver;
    std::string logLine;
    bool error = false;  // the log line is an error
  };
  struct Handover;
  // Starts SDL audio on `driver` (null: SDL's own choice) and opens the default device, paused;
  // at `fixedRate` SDL converts to the rate asked for rather than offering its own.
  static bool Open(const char* driver, const SdlAudioOptions& options, bool fixedRate, void* self, Opened& opened,
                   std::string& error);
  // The default device, else the dummy driver's; one log line either way.
  static Opened OpenAny(const SdlAudioOptions& options, bool fixedRate, void* self);
  void Adopt(const Opened& opened);
  void Close();
  // With no device nothing drains the mixer's commands, so apply them here.
  void Settle();

  std::unique_ptr<engine::Mixer> mixer_;
  uint32_t device_ = 0;
  bool subsystemUp_ = false;
  std::string driver_;
  engine::Log* log_ = nullptr;
  std::shared_ptr<Handover> handover_;
  std::thread opener_;
};

}  // namespace desktop
