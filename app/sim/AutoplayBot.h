// The autoplay bot's eyes and judgement. It sees an object when a good part of it shows: of
// points sampled over its mesh, enough lie on screen, under no UI that takes clicks or is drawn
// opaque, and are hit first by a ray from the main camera. It taps only at such a point, as a
// player would; it never taps through the heap, under the UI or off screen.
// Its play: finish kinds already in the bar, keep room to finish every kind it starts, and never
// fill the bar to seven without a triple while another choice exists. Decides only; the caller
// sends the input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
class GameManager;

namespace sim {

class AutoplayBot {
 public:
  struct Sighting {
    engine::SceneObject* object = nullptr;
    int kind = -1;
    glm::vec2 screen{0.f};  // a point where a tap lands on the object
    float distance = 0.f;   // from the camera, for picking the top of the heap
    int shownSamples = 0;   // of `samples` points on its mesh, how many the camera shows
    int samples = 0;
  };
  // An object counts as seen when at least this share of its sample points shows: two of its
  // seventeen. A thin thing lying flat (a pair of glasses) shows few of its points between its
  // holes, yet a player sees it and taps it; a quarter left such a level unwinnable to the bot.
  static constexpr int kVisibleShareNumerator = 1;
  static constexpr int kVisibleShareDenominator = 16;
  struct Move {
    enum class Kind { Wait, Tap, Powerup } kind = Kind::Wait;
    glm::vec2 screen{0.f};
    int objectKind = -1;
    std::string operation;  // the powerup button's operation
  };

  explicit AutoplayBot(bool usePowerups) : usePowerups_(usePowerups) {}
  // A bot that, at each pick, with probability `mistakeChance` takes a kind it holds no pair of
  // instead of its best choice; the draws come from `seed` alone, so a run repeats exactly.
  AutoplayBot(bool usePowerups, double mistakeChance, uint64_t seed)
      : usePowerups_(usePowerups), mistakeChance_(mistakeChance), draws_(seed) {}

  // Every object of the play area that a tap can reach now and the camera shows.
  static std::vector<Sighting> Visible(engine::Engine& engine, const GameManager& gm);
  Move Choose(engine::Engine& engine, const GameManager& gm);

 private:
  Move Powerup(engine::Engine& engine, const GameManager& gm, int freeSlots, bool barHasPair) const;

  // The next draw in [0, 1).
  double Draw();

  bool usePowerups_;
  double mistakeChance_ = 0.0;
  uint64_t draws_ = 0;
  int framesWithNothingVisible_ = 0;
};

}  // namespace sim
