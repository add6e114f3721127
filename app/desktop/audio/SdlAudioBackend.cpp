#include "app/desktop/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <dlfcn.h>

#include <utility>

#include "engine/core/Log.h"

namespace desktop {
namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// With no sound card the ALSA library writes its own lines to standard error before SDL gives
// up on it; we report the missing device once ourselves. SDL loads ALSA at run time, so do we.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(engine::Log& log, SdlAudioOptions options) {
  QuietAlsa();
  std::string error;
  if (Open(nullptr, options, error)) {
    log.Info("audio: " + std::to_string(mixer_->DeviceRate()) + " Hz stereo on SDL's " + driver_ + " driver");
    return;
  }
  std::string fallbackError;
  if (Open("dummy", options, fallbackError)) {
    log.Info("audio: no sound device (" + error + "); running silently on SDL's dummy driver");
    return;
  }
  log.Error("audio: no sound device (" + error + ") and no dummy driver (" + fallbackError + "); no sound");
  mixer_ = std::make_unique<engine::Mixer>(options.sampleRate);
}

SdlAudioBackend::~SdlAudioBackend() { Close(); }

bool SdlAudioBackend::Open(const char* driver, const SdlAudioOptions& options, std::string& error) {
  if (driver != nullptr) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver != nullptr) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!up) {
    error = SDL_GetError();
    return false;
  }
  subsystemUp_ = true;

  SDL_AudioSpec want{};
  want.freq = options.sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(options.bufferFrames);
  want.callback = &SdlAudioBackend::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts any other format or channel count for us; the mixer resamples to the device rate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    Close();
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name != nullptr ? name : "";
  mixer_ = std::make_unique<engine::Mixer>(have.freq);
  SDL_PauseAudioDevice(device_, 0);  // the callback may run from here on: the mixer exists
  return true;
}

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
  backend->mixer_->Mix(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(2 * sizeof(int16_t)));
}

void SdlAudioBackend::Settle() {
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
