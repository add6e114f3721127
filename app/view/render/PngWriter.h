// Writes an Image as an 8-bit RGBA PNG through libpng (screenshots, demo frames, test artefacts).
// A failure is one log line and `false`; it never throws or leaves a half-written file behind.
#pragma once

#include <filesystem>

#include "app/view/render/Image.h"

namespace engine {
class Log;
}

namespace view {

class PngWriter {
 public:
  static bool Write(const std::filesystem::path& path, const Image& image, engine::Log& log);
};

}  // namespace view
