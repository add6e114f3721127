/*
 * Writes images with PngWriter and checks the outcome on disk and in the log: one test reads the
 * file back through libpng and compares the bytes, the other makes two writes fail.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>

#include "app/view/render/PngWriter.h"
#include "engine/core/Log.h"

using view::Image;

namespace {

TEST(PngWriter, WritesPixelsThatReadBackExactly) {
  Image img(7, 5, {0, 0, 0, 0});
  for (int y = 0; y < 5; ++y) {
    // The largest products, 180 and 200, still fit in a byte, and alpha runs from 255 down to 249,
    // so a dropped alpha channel would show.
    for (int x = 0; x < 7; ++x) img.Set(x, y, {uint8_t(x * 30), uint8_t(y * 50), uint8_t(x + y), uint8_t(255 - x)});
  }
  const auto path = std::filesystem::path(::testing::TempDir()) / "pngwriter_roundtrip.png";
  engine::Log log;
  log.SetStderr(false);
  ASSERT_TRUE(view::PngWriter::Write(path, img, log));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));

  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&read, path.string().c_str()));
  read.format = PNG_FORMAT_RGBA;
  ASSERT_EQ(read.width, 7u);
  ASSERT_EQ(read.height, 5u);
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, img.Pixels());
  std::filesystem::remove(path);
}

TEST(PngWriter, UnwritablePathIsOneLogLineAndFalse) {
  engine::Log log;
  log.SetStderr(false);
  log.SetCapture(true);
  EXPECT_FALSE(view::PngWriter::Write("/nonexistent-dir/shot.png", Image(2, 2), log));
  EXPECT_FALSE(view::PngWriter::Write(std::filesystem::path(::testing::TempDir()) / "empty.png", Image(), log));
  // One line comes from the missing directory and one from the image with no pixels.
  ASSERT_EQ(log.Captured().size(), 2u);
  EXPECT_EQ(log.Captured()[0].level, engine::LogLevel::Error);
}

}  // namespace
