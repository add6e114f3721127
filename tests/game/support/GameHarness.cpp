#include "tests/game/support/GameHarness.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "content/scenes/GameScenes.h"
#include "engine/ui/Button.h"
#include "game/GameStatics.h"
#include "game/core/ItemId.h"
#include "game/screens/SoundManager.h"

namespace testsupport {
namespace {
engine::EngineOptions Options(uint64_t seed, engine::RuntimePlatform platform) {
  engine::EngineOptions options = EngineHarness::DefaultOptions();
  options.seed = seed;
  options.platform.runtime = platform;
  return options;
}
}  // namespace

GameHarness::GameHarness(uint64_t seed, engine::RuntimePlatform platform)
    : engine_((game::ResetStatics(), content::GameScenes()), Options(seed, platform)) {}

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
  Settings().SetInt("SavedLevel", level);
  Boot();
  Press("PlayButton");
  Frames(1);
  TK_ASSERT(Scene().Name() == content::kPlayScene, "play did not load the play scene");
  Seconds(settleSeconds);
}

void GameHarness::Press(const std::string& operation) {
  const auto buttons = engine::Button::FindBound(Scene(), operation);
  TK_ASSERT(!buttons.empty(), "no active button is bound to " + operation);
  Engine().GetInput().PushClickOn(buttons.front());
  Frames(1);
}

void GameHarness::Tap(const engine::ObjectRef& object) {
  Engine().GetInput().PushTapOn(object);
  Frames(1);
}

void GameHarness::TapKind(int kind) {
  for (const engine::ObjectRef& o : Gm().itemsInCurrentLevel) {
    if (KindOf(o) == kind) {
      Tap(o);
      return;
    }
  }
  ADD_FAILURE() << "no object of kind " << kind << " in play";
}

std::vector<int> GameHarness::KindsInPlay() {
  std::vector<int> kinds;
  for (const engine::ObjectRef& o : Gm().itemsInCurrentLevel)
    if (std::find(kinds.begin(), kinds.end(), KindOf(o)) == kinds.end()) kinds.push_back(KindOf(o));
  return kinds;
}

std::vector<int> GameHarness::BarKinds() {
  std::vector<int> kinds;
  for (const engine::ObjectRef& o : Gm().tileBar) kinds.push_back(KindOf(o));
  return kinds;
}

std::vector<int> GameHarness::TakeSounds() {
  auto& recorder = dynamic_cast<engine::RecordingAudioBackend&>(Engine().Audio());
  std::vector<int> clips;
  const SoundManager* sounds = SoundManager::instance.Get();
  for (const engine::AudioRecord& r : recorder.TakeRecords()) {
    if (r.event != engine::AudioEvent::OneShot || !sounds) continue;
    const auto& list = sounds->audioClip;
    auto it = std::find(list.begin(), list.end(), r.clip);
    if (it != list.end()) clips.push_back(static_cast<int>(it - list.begin()));
  }
  return clips;
}

bool GameHarness::Logged(const std::string& text) const { return CountLogged(text) > 0; }

int GameHarness::CountLogged(const std::string& text) const {
  int n = 0;
  for (const engine::LogLine& line : const_cast<EngineHarness&>(engine_).Engine().GetLog().Captured())
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace testsupport
