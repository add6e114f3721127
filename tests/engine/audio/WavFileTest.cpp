/*
 * Tests the WAV encoder and parser against each other, first in memory and then through a file in
 * a temporary folder. Good bytes must give back identical samples and log nothing. Damaged bytes
 * are made by patching or cutting an encoded clip at fixed header offsets, and must give an empty
 * clip plus exactly one error line. TakeCaptured empties the log, so each count covers only what
 * happened since the previous call.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Gives 300 frames whose values sweep the 16-bit range with both signs: i = 0 gives -32768, i = 67
// gives 32691, and i = 68 wraps to -31868. Neighbouring samples differ, so swapped stereo channels
// or swapped bytes would show up in a comparison.
engine::AudioClip Sample(int channels) {
  std::vector<int16_t> samples;
  for (int i = 0; i < 300 * channels; ++i) samples.push_back(static_cast<int16_t>((i * 977) % 65536 - 32768));
  return engine::AudioClip("sample", 22050, channels, samples);
}

// Overwrites a header field in little-endian order, as RIFF stores it; the caller must keep at + 1
// inside the buffer.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Quiet(engine::Log& log) {
  log.SetStderr(false);
  log.SetCapture(true);
}

TEST(WavFile, RoundTripsMonoAndStereoAndSkipsChunksItDoesNotKnow) {
  engine::Log log;
  Quiet(log);
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const engine::AudioClip clip = Sample(channels);
    std::vector<uint8_t> bytes = engine::EncodeWav(clip);
    engine::AudioClip back = engine::ParseWav(bytes, "back", log);
    EXPECT_EQ(back.Channels(), channels);
    EXPECT_EQ(back.SampleRate(), 22050);
    EXPECT_EQ(back.FrameCount(), 300);
    EXPECT_EQ(back.Samples(), clip.Samples());
    EXPECT_EQ(back.Name(), "back");

    // An odd-sized chunk (padded to even) between the format and the data.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is the end of the 12-byte RIFF header plus the 24-byte format chunk. The chunk
    // declares 3 bytes but occupies 4, so a parser that forgot the pad byte would look for the
    // data chunk one byte early.
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    back = engine::ParseWav(bytes, "padded", log);
    EXPECT_EQ(back.Samples(), clip.Samples());
  }
  EXPECT_TRUE(log.TakeCaptured().empty());
}

TEST(WavFile, RejectsBadBytesWithOneLogLineAndAnEmptyClip) {
  const std::vector<uint8_t> good = engine::EncodeWav(Sample(2));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "not a RIFF/WAVE"});
  // 500 bytes leave 456 after the 44-byte header, while the header still promises 300 frames * 4
  // bytes = 1200.
  cases.push_back({"truncated data", std::vector<uint8_t>(good.begin(), good.begin() + 500), "truncated data"});
  cases.push_back({"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "truncated format"});
  auto eightBit = good;
  PutU16(eightBit, 34, 8);
  cases.push_back({"8-bit", eightBit, "16-bit"});
  auto threeChannels = good;
  PutU16(threeChannels, 22, 3);
  cases.push_back({"3 channels", threeChannels, "channels"});
  auto floatFormat = good;
  PutU16(floatFormat, 20, 3);
  cases.push_back({"float samples", floatFormat, "not PCM"});
  auto oddData = good;
  // 1200 is 0x04B0, so lowering the low byte gives 1198, which is 299 stereo frames and 2 bytes
  // over.
  oddData[40] = static_cast<uint8_t>(oddData[40] - 2);  // data size no longer whole frames
  cases.push_back({"partial frame", oddData, "inside a sample frame"});
  auto noFormat = good;
  // Renaming the format chunk makes it an unknown one that gets skipped, so the parser meets the
  // data without knowing its format.
  std::memcpy(noFormat.data() + 12, "junk", 4);
  cases.push_back({"no format chunk", noFormat, "data before the format"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log log;
    Quiet(log);
    const engine::AudioClip clip = engine::ParseWav(c.bytes, "bad", log);
    EXPECT_TRUE(clip.Empty());
    const std::vector<engine::LogLine> lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("bad"), std::string::npos) << lines[0].text;
  }
}

TEST(WavFile, ReadsAWrittenFileAndRejectsItTruncatedOrMissing) {
  std::string pattern = (fs::temp_directory_path() / "trinket-wav-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the string must be writable and holds the real folder
  // name only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path path = dir / "chime.wav";
  engine::Log log;
  Quiet(log);

  ASSERT_TRUE(engine::WriteWavFile(path, Sample(1), log));
  const engine::AudioClip read = engine::AudioClip::LoadWav(path, log);
  EXPECT_EQ(read.Name(), "chime");
  EXPECT_EQ(read.Samples(), Sample(1).Samples());
  EXPECT_TRUE(log.TakeCaptured().empty());

  // Leaves 499 of the 600 data bytes that the header still declares.
  fs::resize_file(path, fs::file_size(path) - 101);
  EXPECT_TRUE(engine::AudioClip::LoadWav(path, log).Empty());
  EXPECT_EQ(log.TakeCaptured().size(), 1u);

  EXPECT_TRUE(engine::AudioClip::LoadWav(dir / "missing.wav", log).Empty());
  EXPECT_EQ(log.TakeCaptured().size(), 1u);
  fs::remove_all(dir);
}

}  // namespace
