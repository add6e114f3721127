/*
 * Writes the picture to a neighbouring ".part" file and renames it to the final path only once
 * encoding and closing have both succeeded. A failed write therefore leaves the target path as it
 * was. Failures are logged and returned as false.
 */
#include "app/view/render/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace view {
namespace {

// Kept free of C++ objects with destructors: libpng reports errors by longjmp.
bool WriteRows(std::FILE* file, const Image& image, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in any libpng call below jumps back here with a nonzero value, so this one branch
  // frees the structs for them all. The caller keeps the file and the row table, and releases them
  // itself.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool PngWriter::Write(const std::filesystem::path& path, const Image& image, engine::Log& log) {
  if (image.Empty()) {
    log.Error("png: nothing to write to " + path.string() + " (empty image)");
    return false;
  }
  const std::filesystem::path temp = path.string() + ".part";
  std::FILE* file = std::fopen(temp.string().c_str(), "wb");
  if (!file) {
    log.Error("png: cannot write " + path.string() + ": " + std::strerror(errno));
    return false;
  }
  std::vector<png_bytep> rows(size_t(image.Height()));
  // libpng takes non-const row pointers even for writing.
  auto* base = const_cast<uint8_t*>(image.Pixels().data());
  for (int y = 0; y < image.Height(); ++y) rows[y] = base + size_t(y) * image.Width() * 4;
  bool ok = WriteRows(file, image, rows.data());
  // Closing comes first in the expression so it happens even after a failed encode, and a failure
  // to flush the last bytes counts too.
  ok = (std::fclose(file) == 0) && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    // Reuses ec, so the outcome of the cleanup is ignored; the failure is already decided.
    std::filesystem::remove(temp, ec);
    log.Error("png: writing " + path.string() + " failed");
    return false;
  }
  return true;
}

}  // namespace view
