// PowerupBelt: the four powerups' counts with their stored keys, the shuffle's cool-down, and the
// clock's freeze from its start to its expiry. Counts are lowered with a floor of 0 and stored at
// once; nothing ever raises them. What each powerup does to the level is the powerups room's.
#pragma once

#include <array>
#include <cstddef>

namespace engine {
class Settings;
class Text;
}  // namespace engine
class GameManager;

enum class Powerup { Pencil, Eraser, Clock, Shuffle };

class PowerupBelt {
 public:
  static constexpr float kFreezeSeconds = 10.f;
  static constexpr float kShuffleCoolDown = 3.f;

  int Amount(Powerup p) const { return amounts_[static_cast<size_t>(p)]; }
  // At level start: each count from its stored key, the count so far as the default.
  void Load(const engine::Settings& settings);
  // One use: the count goes down (never below 0) and is stored.
  void Spend(Powerup p, engine::Settings& settings);
  // Every frame, also while lost or paused: each count on its label as "{0:0}".
  void ShowAmounts(GameManager& gm) const;

  // The clock: a freeze of the countdown for 10 s of game time, with the frost on the camera.
  void StartFreeze(GameManager& gm);
  // The countdown's turn each frame it is stopped or frozen: game time runs the freeze down; at
  // 0 or below the frost goes off (again on every such frame) and the freeze ends.
  void CountDownFreeze(GameManager& gm, float seconds);

  // The shuffle: usable again `shuffleTimer` seconds of game time after a use.
  bool ShuffleReady() const { return shuffleReady; }
  void BeginCoolDown() { shuffleReady = false; }
  float CoolDown() const { return shuffleTimer; }
  void EndCoolDown();

 private:
  // pencilAmount, eraserAmount, clockAmount, shuffleAmount, in Powerup order.
  std::array<int, 4> amounts_{5, 5, 5, 5};
  float shuffleTimer = kShuffleCoolDown;
  bool shuffleReady = true;
};
