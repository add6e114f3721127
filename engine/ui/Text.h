// A UI label: a UTF-8 string drawn with the game's font at a size, aligned in its rect.
// Holds text only; shaping and glyphs are the front end's business.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public ComponentOf<Text, Graphic> {
 public:
  Text() = default;
  explicit Text(std::string text) : text_(std::move(text)) {}

  // Canvas units, the height of a line.
  float fontSize = 40.f;
  TextAlignment alignment = TextAlignment::MiddleCenter;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace engine
