/*
 * Finds the art for a sprite name by an exact, case-sensitive search through a fixed table, and
 * falls back to White.
 */
#include "app/view/SpriteNames.h"

#include <utility>

namespace view {

SpriteKind SpriteForName(std::string_view name) {
  // Names may share art: sound_on and music_on both give Circle, and their off forms Ring. The
  // first match wins, so a repeated name further down would have no effect.
  static constexpr std::pair<std::string_view, SpriteKind> kNames[] = {
      {"panel", SpriteKind::RoundedPanel}, {"circle", SpriteKind::Circle},        {"ring", SpriteKind::Ring},
      {"star", SpriteKind::Star},          {"coin", SpriteKind::Coin},            {"icon_pause", SpriteKind::Pause},
      {"icon_pencil", SpriteKind::Pencil}, {"icon_eraser", SpriteKind::Eraser},   {"icon_clock", SpriteKind::Clock},
      {"icon_shuffle", SpriteKind::Shuffle}, {"lock", SpriteKind::Lock},          {"sound_on", SpriteKind::Circle},
      {"sound_off", SpriteKind::Ring},     {"music_on", SpriteKind::Circle},      {"music_off", SpriteKind::Ring},
      {"spark", SpriteKind::Spark},        {"soft_dot", SpriteKind::SoftDot},     {"glint", SpriteKind::Glint},
      {"rays", SpriteKind::Rays},
  };
  for (const auto& [known, kind] : kNames)
    if (known == name) return kind;
  return SpriteKind::White;
}

}  // namespace view
