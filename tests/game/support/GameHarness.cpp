/*
 * Turns short test calls into player input and engine frames. Input goes through the driver, which
 * answers with an empty string or a reason for refusal, and Dispatch then either runs one frame or
 * fails the test. The game keeps its managers in statics, so these are reset around each harness
 * and reached through Gm and Menu once a scene has loaded.
 */
#include "tests/game/support/GameHarness.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "game/GameStatics.h"
#include "game/core/ItemId.h"

namespace testsupport {
namespace {
engine::EngineOptions Options(uint64_t seed, std::optional<std::filesystem::path> dataDir,
                              engine::RuntimePlatform platform) {
  engine::EngineOptions options = EngineHarness::DefaultOptions();
  options.seed = seed;
  options.dataDir = std::move(dataDir);
  options.platform.runtime = platform;
  return options;
}
}  // namespace

// The comma expression clears the statics before the scenes are built, so nothing from an earlier
// game leaks in. engine_ is declared before driver_, which needs the running engine.
GameHarness::GameHarness(uint64_t seed, std::optional<std::filesystem::path> dataDir,
                         engine::RuntimePlatform platform)
    : engine_((game::ResetStatics(), content::GameScenes()), Options(seed, std::move(dataDir), platform)),
      driver_(engine_.Engine()) {
  // A test wants the first play's how-to pages only when it clears this.
  driver_.MarkHowToSeen();
}

// The body runs before the members are destroyed, so the statics are cleared while the engine
// still exists.
GameHarness::~GameHarness() { game::ResetStatics(); }

GameManager& GameHarness::Gm() {
  TK_ASSERT(GameManager::instance, "the play scene is not loaded");
  return *GameManager::instance;
}

MenuManager& GameHarness::Menu() {
  TK_ASSERT(MenuManager::instance, "no screen controller is loaded");
  return *MenuManager::instance;
}

void GameHarness::StartLevel(int level, float settleSeconds) {
  // Stored before Boot and the press so that play opens this level.
  Settings().SetInt("SavedLevel", level);
  Boot();
  Press("PlayButton");
  Frames(1);
  TK_ASSERT(Scene().Name() == content::kPlayScene, "play did not load the play scene");
  Seconds(settleSeconds);
}

void GameHarness::Boot() {
  if (const std::string refused = driver_.Boot(); !refused.empty()) ADD_FAILURE() << "boot refused: " << refused;
}

void GameHarness::Dispatch(const std::string& refused, const std::string& what) {
  // Accepted input takes effect only when a frame runs. A refusal runs none and is a non-fatal
  // failure, so the test carries on.
  if (refused.empty()) Frames(1);
  else ADD_FAILURE() << what << " refused: " << refused;
}

void GameHarness::Press(const std::string& operation) { Dispatch(driver_.Press(operation), "press " + operation); }

void GameHarness::ClickWhere(const std::string& operation) {
  const auto point = driver_.ButtonPoint(operation);
  if (!point) {
    ADD_FAILURE() << "no active button is bound to " << operation;
    return;
  }
  ClickAt(*point);
}

void GameHarness::ClickAt(glm::vec2 screen) { Dispatch(driver_.Click(screen), "click"); }

void GameHarness::Tap(const engine::ObjectRef& object) { Dispatch(driver_.TapObject(object), "tap"); }

void GameHarness::TapKind(int kind) { Dispatch(driver_.Tap(kind, 0), "tap kind " + std::to_string(kind)); }

std::vector<int> GameHarness::KindsInPlay() {
  std::vector<int> kinds;
  // Keeps first-seen order: items of kinds 4, 2, 4, 7 give 4, 2, 7.
  for (const engine::ObjectRef& o : Gm().itemsInCurrentLevel)
    if (std::find(kinds.begin(), kinds.end(), KindOf(o)) == kinds.end()) kinds.push_back(KindOf(o));
  return kinds;
}

std::vector<int> GameHarness::BarKinds() {
  std::vector<int> kinds;
  // Repeats are kept here, so 4, 4, 2 stays three entries.
  for (const engine::ObjectRef& o : Gm().tileBar) kinds.push_back(KindOf(o));
  return kinds;
}

std::vector<int> GameHarness::TakeSounds() {
  std::vector<int> clips;
  for (const driver::Json& clip : driver_.TakeSounds())
    if (clip.is_number_integer()) clips.push_back(clip.get<int>());
  return clips;
}

bool GameHarness::Logged(const std::string& text) const { return CountLogged(text) > 0; }

int GameHarness::CountLogged(const std::string& text) const {
  int n = 0;
  // Counts matching lines, not occurrences, and relies on captureLog being set in the default
  // options. The cast is needed because Engine() is not const.
  for (const engine::LogLine& line : const_cast<EngineHarness&>(engine_).Engine().GetLog().Captured())
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace testsupport
