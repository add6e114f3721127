/*
 * Connects engine::Mixer to an SDL device whose callback, Fill, pulls mixed samples on SDL's own
 * thread. Both constructors open a paused device through OpenAny and start it in Adopt; the
 * threaded one passes the result through a shared, mutex-guarded Handover and a task on the frame
 * queue. Source calls go to the mixer and then to Settle, which stands in for the callback while
 * there is no device. The destructor joins the opening thread, cuts the Handover's link to the
 * backend and closes the device before the mixer is freed.
 */
#include "app/desktop/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <mutex>
#include <utility>

#include "engine/core/FrameQueue.h"
#include "engine/core/Log.h"

namespace desktop {
namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// With no sound card the ALSA library writes its own lines to standard error before SDL gives
// up on it; we report the missing device once ourselves. SDL loads ALSA at run time, so do we.
void QuietAlsa() {
  // The handle is deliberately kept: closing it could unload the library and lose the handler
  // before SDL loads ALSA. If the library or the symbol is absent, nothing is changed.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
}

}  // namespace

// What the opening thread leaves for the game thread; the backend lets go of it when it dies.
struct SdlAudioBackend::Handover {
  // Guards the fields below, which the opening thread, the queued task and the destructor all
  // touch.
  std::mutex mutex;
  SdlAudioBackend* owner = nullptr;
  Opened opened;
  // Set by whichever of the queued task and the destructor claims the device, so it has one owner
  // and is closed once.
  bool taken = false;
};

SdlAudioBackend::SdlAudioBackend(engine::Log& log, SdlAudioOptions options) : log_(&log) {
  QuietAlsa();
  const Opened opened = OpenAny(options, false, this);
  // Made after opening because the device may choose its own rate: asked for 44100 it may answer
  // 48000, and the mixer must match. The callback cannot meet the null mixer, since the device
  // stays paused until Adopt.
  mixer_ = std::make_unique<engine::Mixer>(opened.device != 0 ? opened.rate : options.sampleRate);
  Adopt(opened);
}

SdlAudioBackend::SdlAudioBackend(engine::Log& log, engine::FrameQueue& handover, SdlAudioOptions options)
    : mixer_(std::make_unique<engine::Mixer>(options.sampleRate)), log_(&log), handover_(std::make_shared<Handover>()) {
  handover_->owner = this;
  // The thread and its task share `state`, so the task can still run after the backend has died.
  // The queue is held by reference and must outlive the thread. The rate is fixed because the
  // mixer already exists at options.sampleRate.
  opener_ = std::thread([this, options, &handover, state = handover_] {
    QuietAlsa();
    Opened opened = OpenAny(options, true, this);
    {
      const std::lock_guard<std::mutex> lock(state->mutex);
      state->opened = std::move(opened);
    }
    handover.Post([state] {
      const std::lock_guard<std::mutex> lock(state->mutex);
      // A null owner means the backend is gone and its destructor has dealt with the device. The
      // lock is held through Adopt, so the owner cannot be cleared halfway.
      if (!state->owner || state->taken) return;
      state->taken = true;
      state->owner->Adopt(state->opened);
    });
  });
}

SdlAudioBackend::~SdlAudioBackend() {
  // Joining first makes `opened` final; otherwise a device could still arrive after the check
  // below.
  FinishOpening();
  if (handover_) {
    const std::lock_guard<std::mutex> lock(handover_->mutex);
    handover_->owner = nullptr;
    if (!handover_->taken && handover_->opened.device != 0) {  // opened, never taken over: close it here
      handover_->taken = true;
      device_ = handover_->opened.device;
      subsystemUp_ = true;
    }
  }
  Close();
}

void SdlAudioBackend::FinishOpening() {
  // Does nothing when there was no thread or it was already joined, so it can be called early and
  // again from the destructor.
  if (opener_.joinable()) opener_.join();
}

SdlAudioBackend::Opened SdlAudioBackend::OpenAny(const SdlAudioOptions& options, bool fixedRate, void* self) {
  Opened opened;
  std::string error;
  if (Open(nullptr, options, fixedRate, self, opened, error)) {
    opened.logLine = "audio: " + std::to_string(opened.rate) + " Hz stereo on SDL's " + opened.driver + " driver";
    return opened;
  }
  std::string fallbackError;
  if (Open("dummy", options, fixedRate, self, opened, fallbackError)) {
    opened.logLine = "audio: no sound device (" + error + "); running silently on SDL's dummy driver";
    return opened;
  }
  opened.logLine = "audio: no sound device (" + error + ") and no dummy driver (" + fallbackError + "); no sound";
  opened.error = true;
  return opened;
}

bool SdlAudioBackend::Open(const char* driver, const SdlAudioOptions& options, bool fixedRate, void* self,
                           Opened& opened, std::string& error) {
  // Override priority beats an SDL_AUDIODRIVER environment setting. The hint is reset straight
  // after the start so that it does not affect later ones.
  if (driver != nullptr) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver != nullptr) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!up) {
    error = SDL_GetError();
    return false;
  }

  SDL_AudioSpec want{};
  want.freq = options.sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(options.bufferFrames);
  want.callback = &SdlAudioBackend::Fill;
  want.userdata = self;
  SDL_AudioSpec have{};
  // SDL converts any other format or channel count for us; the mixer resamples to the device rate.
  const uint32_t device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, fixedRate ? SDL_AUDIO_ALLOW_SAMPLES_CHANGE : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    error = SDL_GetError();
    // Balances the successful SDL_InitSubSystem, so that OpenAny's second try can start audio
    // afresh with another driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  opened.device = device;
  opened.rate = have.freq;
  opened.driver = name != nullptr ? name : "";
  return true;
}

void SdlAudioBackend::Adopt(const Opened& opened) {
  // Logged before the device check, so a complete failure is reported too.
  if (opened.error) log_->Error(opened.logLine);
  else log_->Info(opened.logLine);
  if (opened.device == 0) return;
  device_ = opened.device;
  subsystemUp_ = true;
  driver_ = opened.driver;
  SDL_PauseAudioDevice(device_, 0);  // the callback may run from here on; the game thread no longer mixes
}

// The device goes before the subsystem it belongs to. Clearing both markers makes a second call
// harmless.
void SdlAudioBackend::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback; the mixer outlives it
    device_ = 0;
  }
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
  driver_.clear();
}

void SdlAudioBackend::Fill(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  // A stereo 16-bit frame is 4 bytes, so a 4096-byte buffer asks for 1024 frames.
  backend->mixer_->Mix(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(2 * sizeof(int16_t)));
}

void SdlAudioBackend::Settle() {
  // Once a device is adopted, mixing belongs to the callback thread, so this must stay a no-op
  // then.
  if (device_ == 0) mixer_->Mix(static_cast<int16_t*>(nullptr), 0);
}

engine::AudioSourceId SdlAudioBackend::CreateSource(float volume) {
  const engine::AudioSourceId id = mixer_->CreateSource(volume);
  Settle();
  return id;
}

void SdlAudioBackend::DestroySource(engine::AudioSourceId source) {
  mixer_->DestroySource(source);
  Settle();
}

void SdlAudioBackend::SetVolume(engine::AudioSourceId source, float volume) {
  mixer_->SetVolume(source, volume);
  Settle();
}

float SdlAudioBackend::Volume(engine::AudioSourceId source) const { return mixer_->Volume(source); }

void SdlAudioBackend::PlayOneShot(engine::AudioSourceId source, std::shared_ptr<const engine::AudioClip> clip,
                                  float volumeScale) {
  mixer_->PlayOneShot(source, std::move(clip), volumeScale);
  Settle();
}

void SdlAudioBackend::PlayLoop(engine::AudioSourceId source, std::shared_ptr<const engine::AudioClip> clip) {
  mixer_->PlayLoop(source, std::move(clip));
  Settle();
}

void SdlAudioBackend::StopLoop(engine::AudioSourceId source) {
  mixer_->StopLoop(source);
  Settle();
}

const engine::AudioClip* SdlAudioBackend::LoopingClip(engine::AudioSourceId source) const {
  return mixer_->LoopingClip(source);
}

}  // namespace desktop
