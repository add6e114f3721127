/*
 * Turns a caller's wish to press, tap or click into input queued on the engine, or into a sentence
 * saying why it cannot be done. Buttons are found by the operation bound to them and tested at
 * their centre for anything drawn on top; objects are found through PlayArea's order. Queued input
 * takes effect only once the caller runs a frame. Running frames and booting also feed the sound
 * collection of the state dump, which the state methods later read.
 */
#include "app/driver/PlayerDriver.h"

#include <algorithm>

#include "app/driver/PlayArea.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameManager.h"

namespace driver {
namespace {

// The inverse of Input::ScreenToCanvas.
glm::vec2 CanvasToScreen(glm::vec2 canvas, engine::ScreenSize screen) {
  // Canvas units per screen pixel, taken from the width alone. The max keeps a zero width from
  // dividing by zero.
  const float scale = engine::Canvas::kReferenceWidth / static_cast<float>(std::max(screen.width, 1));
  // The canvas counts y upward and the screen downward: canvas y 0 becomes the full screen height,
  // the bottom edge.
  return {canvas.x / scale, static_cast<float>(screen.height) - canvas.y / scale};
}

}  // namespace

bool PlayerDriver::Booted() const { return engine_.HasScene(); }

GameManager* PlayerDriver::Game() const {
  return engine_.HasScene() ? engine_.CurrentScene().FindComponent<GameManager>() : nullptr;
}

void PlayerDriver::RunFrame(float seconds) {
  engine_.Frame(seconds);
  dump_.CollectSounds(engine_);
}

void PlayerDriver::RunFrames(int count) {
  // Goes through RunFrame so that sounds are collected after each frame. A count of zero or less
  // runs nothing.
  for (int i = 0; i < count; ++i) RunFrame();
}

std::string PlayerDriver::Boot() {
  if (Booted()) return "the game is already booted";
  engine_.Boot(0);
  dump_.CollectSounds(engine_);
  return {};
}

void PlayerDriver::MarkHowToSeen() { engine_.GetSettings().SetInt("HowToSeen", 1); }

// The first active button bound to `operation` that a pointer at its centre reaches; otherwise
// none, with the reason a player's press would fail.
engine::Ref<engine::Button> PlayerDriver::ReachableButton(const std::string& operation, std::string& refusal) const {
  if (!Booted()) {
    refusal = "press before boot: there is no scene yet";
    return {};
  }
  engine::Scene& scene = engine_.CurrentScene();
  const auto buttons = engine::Button::FindBound(scene, operation);
  if (buttons.empty()) {
    refusal = "no active button is bound to '" + operation + "' in scene '" + scene.Name() + "'";
    return {};
  }
  std::string cover;
  // Several buttons may share an operation. A covered one is passed over in favour of a later
  // reachable one, and if none is reachable the refusal names what covered the first.
  for (const engine::Ref<engine::Button>& button : buttons) {
    const engine::SceneObject* over = CoverOf(button->Object());
    if (!over) return button;
    if (cover.empty()) cover = over->Name();
  }
  refusal = "the button bound to '" + operation + "' is covered by '" + cover + "'";
  return {};
}

std::string PlayerDriver::Press(const std::string& operation) {
  std::string refusal;
  // The click is only queued here. On success refusal is still empty, which is the answer for
  // done.
  if (const engine::Ref<engine::Button> button = ReachableButton(operation, refusal)) engine_.GetInput().PushClickOn(button);
  return refusal;
}

bool PlayerDriver::Reaches(const std::string& operation) const {
  std::string refusal;
  return static_cast<bool>(ReachableButton(operation, refusal));
}

std::string PlayerDriver::PressPoint(const std::string& operation, glm::vec2& screen) {
  std::string refusal;
  const engine::Ref<engine::Button> button = ReachableButton(operation, refusal);
  if (!button) return refusal;
  const auto* rect = button->Object().GetComponent<engine::UIRect>();
  if (!rect) return "the button bound to '" + operation + "' has no place on screen";
  // screen is written only on success; after a refusal it keeps the caller's value.
  screen = CanvasToScreen(rect->CanvasRect().Center(), engine_.GetPlatform().screen);
  return {};
}

const engine::SceneObject* PlayerDriver::CoverOf(const engine::SceneObject& element) const {
  const auto* rect = element.GetComponent<engine::UIRect>();
  // An element without a rectangle cannot be tested and counts as reached. PressPoint has to check
  // for the rectangle itself for that reason.
  if (!rect) return nullptr;
  const engine::Graphic* top = engine::UIRaycaster::Topmost(engine_.CurrentScene(), rect->CanvasRect().Center());
  if (!top) return nullptr;
  // Walks up from the topmost graphic. A button's own label or icon is a descendant of the button,
  // so landing on it is no cover.
  for (const engine::SceneObject* o = &top->Object(); o; o = o->Parent())
    if (o == &element) return nullptr;
  return &top->Object();
}

std::string PlayerDriver::Tap(int kind, int index) {
  if (!Booted()) return "tap before boot: there is no scene yet";
  GameManager* gm = Game();
  if (!gm) return "tap: scene '" + engine_.CurrentScene().Name() + "' has no play area";
  int seen = 0;
  for (engine::SceneObject* o : PlayArea::Objects(engine_.CurrentScene(), *gm)) {
    if (PlayArea::KindOf(*o) != kind) continue;
    // Only objects of the wanted kind advance the count. With kinds 3, 5, 3 in the area, Tap(3, 1)
    // passes the first 3, skips the 5 and takes the last one. On a miss, seen is the total for the
    // message.
    if (seen++ == index) return TapObject(o->Handle());
  }
  if (seen == 0) return "tap: no object of kind " + std::to_string(kind) + " in the play area";
  return "tap: the play area holds " + std::to_string(seen) + " object(s) of kind " + std::to_string(kind) +
         ", so there is no index " + std::to_string(index);
}

std::string PlayerDriver::TapObject(const engine::ObjectRef& object) {
  if (!Booted()) return "tap before boot: there is no scene yet";
  // The handle may outlive its object, so it is tested before anything is queued.
  if (!object) return "tap: the object is gone";
  engine_.GetInput().PushTapOn(object);
  return {};
}

std::string PlayerDriver::Click(glm::vec2 screen) {
  if (!Booted()) return "click before boot: there is no scene yet";
  engine_.GetInput().PushTap(screen);
  return {};
}

std::string PlayerDriver::Key(const std::string& name) {
  if (name != "Escape") return "key '" + name + "' does nothing in the game (its one key is Escape)";
  if (!Booted()) return "key before boot: there is no scene yet";
  // A scene without a pause button ignores the key, as it would a player's.
  if (const auto point = ButtonPoint("PauseGame")) return Click(*point);
  return {};
}

std::optional<glm::vec2> PlayerDriver::ButtonPoint(const std::string& operation) const {
  if (!Booted()) return std::nullopt;
  const auto buttons = engine::Button::FindBound(engine_.CurrentScene(), operation);
  // Takes the first bound button even if another is reachable; nullopt means there is no scene, no
  // such button or no rectangle.
  if (buttons.empty()) return std::nullopt;
  const auto* rect = buttons.front()->Object().GetComponent<engine::UIRect>();
  if (!rect) return std::nullopt;
  return CanvasToScreen(rect->CanvasRect().Center(), engine_.GetPlatform().screen);
}

Json PlayerDriver::TakeState() {
  // Build must come before Drain, which would otherwise empty the sounds and log lines before they
  // are written out.
  Json state = dump_.Build(engine_);
  dump_.Drain(engine_);
  return state;
}

}  // namespace driver
