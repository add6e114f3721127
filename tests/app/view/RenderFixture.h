// A hidden 270 x 480 window (9:16, so the canvas fills it; tests may ask for another size) and a renderer on it, for tests that
// draw and read pixels back. Without a display it runs on SDL's offscreen driver (Mesa software
// GL); a test is skipped only when no GL context can be made at all.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/view/render/Renderer.h"
#include "app/desktop/window/Window.h"
#include "engine/core/Log.h"

namespace rendertest {

inline std::string CapturedLog(const engine::Log& log) {
  std::string out;
  for (const engine::LogLine& line : log.Captured()) out += line.text + "\n";
  return out;
}

inline int ErrorCount(const engine::Log& log) {
  int n = 0;
  for (const engine::LogLine& line : log.Captured()) n += line.level == engine::LogLevel::Error ? 1 : 0;
  return n;
}

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;

  explicit RenderFixture(bool gles = false, glm::ivec2 size = {kWidth, kHeight}) : gles_(gles), size_(size) {}

  void SetUp() override {
    log_.SetStderr(false);
    log_.SetCapture(true);
    desktop::WindowConfig config;
    config.width = size_.x;
    config.height = size_.y;
    config.hidden = true;
    config.vsync = false;
    config.gles = gles_;
    window_ = desktop::Window::Create(config, log_);
    if (!window_) GTEST_SKIP() << "no GL context can be made on this machine: " << CapturedLog(log_);
    renderer_ = view::Renderer::Create(log_);
    ASSERT_NE(renderer_, nullptr) << CapturedLog(log_);
    log_.TakeCaptured();
  }

  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }

  view::Image Draw(const view::DrawList& list) {
    renderer_->Render(list, window_->GetLetterbox());
    return renderer_->ReadPixels(window_->DrawableSize());
  }

  glm::u8vec4 AtCanvas(const view::Image& image, glm::vec2 canvas) const {
    const glm::vec2 px = window_->GetLetterbox().CanvasToPixel(canvas);
    return image.At(int(px.x), int(px.y));
  }

  engine::Log log_;
  std::unique_ptr<desktop::Window> window_;
  std::unique_ptr<view::Renderer> renderer_;

 private:
  bool gles_;
  glm::ivec2 size_;
};

// Each channel within `tolerance` of `expected` (0..1).
inline ::testing::AssertionResult ColourNear(glm::u8vec4 actual, glm::vec3 expected, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    const int want = int(expected[i] * 255.0f + 0.5f);
    if (std::abs(int(actual[i]) - want) > tolerance) {
      return ::testing::AssertionFailure()
             << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ") is not within "
             << tolerance << " of (" << int(expected.r * 255 + 0.5f) << ", " << int(expected.g * 255 + 0.5f) << ", "
             << int(expected.b * 255 + 0.5f) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace rendertest
