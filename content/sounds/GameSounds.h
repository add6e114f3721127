// The game's sounds, synthesised in code: the ten numbered effect clips and the looping music.
// Built once on first use and shared, immutable, for the life of the program. Never loads a file.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

class GameSounds {
 public:
  // Effect numbers, as the game plays them.
  static constexpr int kBlip = 0;
  static constexpr int kSwitchOff = 1;  // also the closing kind of button
  static constexpr int kSwitchOn = 2;   // also the opening kind of button
  static constexpr int kComboChime = 3;
  static constexpr int kComboSparkle = 4;  // played in the same frame as kComboChime
  static constexpr int kLose = 5;
  static constexpr int kMerge = 6;
  static constexpr int kTap = 7;
  static constexpr int kSpawn = 8;
  static constexpr int kVictory = 9;
  static constexpr int kEffectCount = 10;

  static constexpr int kMusicBars = 8;
  static constexpr double kMusicBeatsPerMinute = 100.0;

  // The shared table; building it takes a few tens of milliseconds, once.
  static const GameSounds& Shared();

  GameSounds();

  const std::vector<std::shared_ptr<const engine::AudioClip>>& Effects() const { return effects_; }
  const std::shared_ptr<const engine::AudioClip>& Effect(int number) const;
  const std::shared_ptr<const engine::AudioClip>& Music() const { return music_; }

 private:
  std::vector<std::shared_ptr<const engine::AudioClip>> effects_;
  std::shared_ptr<const engine::AudioClip> music_;
};

}  // namespace content
