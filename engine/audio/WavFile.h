// Our small RIFF/WAVE reader and writer for 16-bit PCM, mono or stereo.
// Reading never throws and never crashes on bad bytes: it logs one line and gives an empty clip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Log;

// `name` names the clip and the log line.
AudioClip ParseWav(std::span<const uint8_t> bytes, const std::string& name, Log& log);
AudioClip ReadWavFile(const std::filesystem::path& path, Log& log);

std::vector<uint8_t> EncodeWav(const AudioClip& clip);
// False, with one error line, when the file cannot be written.
bool WriteWavFile(const std::filesystem::path& path, const AudioClip& clip, Log& log);

}  // namespace engine
