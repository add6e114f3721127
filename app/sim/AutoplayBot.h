// The autoplay bot's eyes and judgement. It sees an object only where a ray from the main
// camera through a point on the screen hits that object first and no UI covers the point, and
// it taps only there, as a player would; it never taps through the heap or off screen.
// Its play: finish kinds already in the bar, keep room to finish every kind it starts, and never
// fill the bar to seven without a triple while another choice exists. Decides only; the caller
// sends the input.
#pragma once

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
  };
  struct Move {
    enum class Kind { Wait, Tap, Powerup } kind = Kind::Wait;
    glm::vec2 screen{0.f};
    int objectKind = -1;
    std::string operation;  // the powerup button's operation
  };

  explicit AutoplayBot(bool usePowerups) : usePowerups_(usePowerups) {}

  // Every object of the play area that a tap can reach now and the camera shows.
  static std::vector<Sighting> Visible(engine::Engine& engine, const GameManager& gm);
  Move Choose(engine::Engine& engine, const GameManager& gm);

 private:
  Move Powerup(engine::Engine& engine, const GameManager& gm, int freeSlots, bool barHasPair) const;

  bool usePowerups_;
  int framesWithNothingVisible_ = 0;
};

}  // namespace sim
