// The one way to play the game from outside: the tests' harness, trinket-sim and the desktop's
// scripted runs all press, tap, click and read the state through this class. Every input goes
// through the engine's own input dispatch and only where a player could give it: a press on a
// button that something drawn over it would keep from a pointer is refused, not delivered.
// Never reaches into the game to change state a player could not change, and never owns the
// frame loop beyond stepping the engine when asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/driver/JsonMatch.h"
#include "app/driver/StateDump.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Time.h"

namespace engine {
class Engine;
class SceneObject;
class Button;
}  // namespace engine
class GameManager;

namespace driver {

class PlayerDriver {
 public:
  explicit PlayerDriver(engine::Engine& engine) : engine_(engine) {}

  engine::Engine& Engine() { return engine_; }
  bool Booted() const;
  // The loaded scene's GameManager, or null.
  GameManager* Game() const;

  // Runs one frame of `seconds` (the fixed frame unless a front end runs on real time) and
  // collects what it played while the scene that played it is still loaded.
  void RunFrame(float seconds = engine::kFixedFrameSeconds);
  void RunFrames(int count);

  // The operations below that can be refused return the reason (empty: done). Input is pushed
  // for the next frame; the caller runs the frame that dispatches it.
  std::string Boot();
  // Stores the first play's how-to pages as seen, so a script or a bot starts where a returning
  // player would. Called where a scripted run starts, before its first line: a script that wants
  // the first play clears it with `set int HowToSeen 0` before boot.
  void MarkHowToSeen();
  // A click on the active button bound to `operation`, if a pointer at its centre reaches it.
  std::string Press(const std::string& operation);
  // Whether Press(operation) would be taken now, without pressing.
  bool Reaches(const std::string& operation) const;
  // Where a player would click to press that button: the centre of the first active button bound
  // to `operation` that a pointer there reaches, in screen pixels; refused as Press would be.
  std::string PressPoint(const std::string& operation, glm::vec2& screen);
  // A tap on the `index`-th object of `kind` in the play area (PlayArea's order). It reaches
  // the object even if another hides it; a switched-off collider takes no tap.
  std::string Tap(int kind, int index);
  // A tap on that object, by the same path.
  std::string TapObject(const engine::ObjectRef& object);
  // A pointer press and release at a point of the engine's screen (pixels, top-left origin,
  // y down): whatever is drawn there takes it, as a player's click.
  std::string Click(glm::vec2 screen);
  // The game's keys, the same in every front end: Escape clicks the pause button where it
  // stands, so a popup that covers it takes the click.
  std::string Key(const std::string& name);

  // The screen point at the centre of the first active button bound to `operation`.
  std::optional<glm::vec2> ButtonPoint(const std::string& operation) const;

  Json State() { return dump_.Build(engine_); }
  // The state, after which sounds and log lines start afresh.
  Json TakeState();
  // Clip numbers (or names of unnumbered clips) heard since the last dump or take.
  std::vector<Json> TakeSounds() { return dump_.TakeSounds(engine_); }

 private:
  // What a pointer at the centre of `element` lands on instead of it, or null when it reaches it.
  const engine::SceneObject* CoverOf(const engine::SceneObject& element) const;
  engine::Ref<engine::Button> ReachableButton(const std::string& operation, std::string& refusal) const;

  engine::Engine& engine_;
  StateDump dump_;
};

}  // namespace driver
