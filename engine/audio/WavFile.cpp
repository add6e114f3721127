/*
 * Turns RIFF/WAVE bytes into an AudioClip and back. ReadWavFile loads a whole file and hands it to
 * ParseWav, which walks the chunks until it meets the sample data; a format chunk that ParseFormat
 * accepts must come first. Input that is turned down goes through Reject, which logs one line and
 * returns an empty clip. In the other direction EncodeWav builds the complete file in memory
 * behind a fixed 44-byte header, and WriteWavFile stores it.
 */
#include "engine/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Builds the value byte by byte, so neither host byte order nor alignment matters: 0x34 0x12 gives
// 0x1234. The caller must have checked that the bytes exist.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

struct Format {
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;
};

// Returns an error text, or nothing when `format` is one we play.
std::optional<std::string> ParseFormat(const uint8_t* p, uint32_t size, Format& format) {
  if (size < 16) return "format chunk too short";
  uint16_t tag = ReadU16(p);
  format.channels = ReadU16(p + 2);
  format.sampleRate = ReadU32(p + 4);
  format.blockAlign = ReadU16(p + 12);
  format.bitsPerSample = ReadU16(p + 14);
  if (tag == kFormatExtensible) {
    // The sub-format GUID starts with the plain format tag.
    if (size < 40) return "extensible format chunk too short";
    tag = ReadU16(p + 24);
  }
  if (tag != kFormatPcm) return "not PCM (format " + std::to_string(tag) + ")";
  if (format.bitsPerSample != 16) return std::to_string(format.bitsPerSample) + "-bit samples (only 16-bit is read)";
  if (format.channels != 1 && format.channels != 2)
    return std::to_string(format.channels) + " channels (only mono or stereo)";
  if (format.sampleRate == 0 || format.sampleRate > 384000) return "sample rate " + std::to_string(format.sampleRate);
  // A 16-bit sample takes two bytes, so a frame is 2 bytes in mono and 4 in stereo. ParseWav
  // divides by this value, and this check keeps it from being zero.
  if (format.blockAlign != format.channels * 2) return "inconsistent block size";
  return std::nullopt;
}

AudioClip Reject(Log& log, const std::string& name, const std::string& why) {
  log.Error("audio: " + name + ": " + why + "; using an empty clip");
  return AudioClip();
}

}  // namespace

AudioClip ParseWav(std::span<const uint8_t> bytes, const std::string& name, Log& log) {
  const uint8_t* data = bytes.data();
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return Reject(log, name, "not a RIFF/WAVE file");

  std::optional<Format> format;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* chunk = data + at;
    const uint32_t chunkSize = ReadU32(chunk + 4);
    const size_t bodyAt = at + 8;
    // Cannot underflow, since the loop condition ensures bodyAt <= size; adding chunkSize to
    // bodyAt instead could wrap where size_t is 32 bits.
    const bool fits = chunkSize <= size - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!fits) return Reject(log, name, "truncated format chunk");
      Format parsed;
      if (auto error = ParseFormat(data + bodyAt, chunkSize, parsed)) return Reject(log, name, *error);
      // Set only after ParseFormat succeeds, so a present format is a usable one. If the chunk is
      // repeated, the last one before the data counts.
      format = parsed;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!format) return Reject(log, name, "data before the format chunk");
      if (!fits) return Reject(log, name, "truncated data chunk");
      if (chunkSize % format->blockAlign != 0) return Reject(log, name, "data ends inside a sample frame");
      std::vector<int16_t> samples(chunkSize / 2);
      for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(ReadU16(data + bodyAt + 2 * i));
      // Returns at the first data chunk; whatever follows it is not looked at.
      return AudioClip(name, static_cast<int>(format->sampleRate), format->channels, std::move(samples));
    }
    if (!fits) break;
    // A 7-byte body at offset 20 puts the next chunk at 28, not 27.
    at = bodyAt + chunkSize + (chunkSize & 1u);  // chunks are padded to an even size
  }
  return Reject(log, name, format ? "no data chunk" : "no format chunk");
}

AudioClip ReadWavFile(const std::filesystem::path& path, Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Reject(log, path.string(), "cannot open");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Reject(log, path.string(), "read error");
  return ParseWav(bytes, path.stem().string(), log);
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  // An empty clip is written as mono at 44100 Hz, a header ParseFormat accepts.
  const uint16_t channels = static_cast<uint16_t>(clip.Empty() ? 1 : clip.Channels());
  const uint32_t rate = static_cast<uint32_t>(clip.Empty() ? 44100 : clip.SampleRate());
  const uint32_t dataBytes = static_cast<uint32_t>(clip.Samples().size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after this field: 36 header bytes plus the samples. 100 stereo frames make
  // 400 data bytes, so 436 here and 444 in total.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * channels * 2);
  PutU16(out, static_cast<uint16_t>(channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : clip.Samples()) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

bool WriteWavFile(const std::filesystem::path& path, const AudioClip& clip, Log& log) {
  const std::vector<uint8_t> bytes = EncodeWav(clip);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // One check after close is enough: a failed open or write leaves the stream in error, and close
  // flushes the last buffered bytes, which can fail too.
  if (!out) {
    log.Error("audio: cannot write " + path.string());
    return false;
  }
  return true;
}

}  // namespace engine
