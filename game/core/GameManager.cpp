#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "engine/view/MeshRenderer.h"
#include "game/core/ItemId.h"
#include "game/hud/ComboBarController.h"
#include "game/hud/Timer.h"
#include "game/screens/MenuManager.h"
#include "game/screens/SoundManager.h"
#include "game/settings/StoredKeys.h"

using engine::ObjectRef;
using engine::SceneObject;

engine::Ref<GameManager> GameManager::instance;
int GameManager::levelNo = 0;

void GameManager::ResetStatics() {
  instance = {};
  levelNo = 0;
}

Level& GameManager::CurrentLevel() {
  TK_ASSERT(currentLevel_ < dataLevel.size(), "no level record for level " + std::to_string(levelNo));
  return dataLevel[currentLevel_];
}

// --- creation and level start -------------------------------------------------------------

void GameManager::OnCreate() {
  engine::Engine& engine = GetEngine();
  instance = engine::RefOf(*this);
  levelNo = engine.GetSettings().GetInt("SavedLevel", 0);
  if (levelNo < 0) {
    engine.GetLog().Error("SavedLevel " + std::to_string(levelNo) + " is not a level; starting at level 0");
    levelNo = 0;
  }
  totalPoint = engine.GetSettings().GetInt("TotalPoint", 0);

  // Each gate is reached only through the one before it.
  auto unlock = [](const ObjectRef& button) {
    if (!button || button->ChildCount() < 2) return;
    button->Child(0).SetActive(true);
    button->Child(1).SetActive(false);
  };
  if (levelNo >= 2) {
    unlock(EraserButton);
    if (levelNo >= 5) {
      unlock(ClockButton);
      if (levelNo >= 9) unlock(ReverseButton);
    }
  }

  if (levelNo >= kFirstGeneratedLevel) {
    Level generated;
    generated.itemNo = engine.GetRandom().Range(15, 30);
    dataLevel.push_back(std::move(generated));
    currentLevel_ = dataLevel.size() - 1;
  } else if (static_cast<size_t>(levelNo) < dataLevel.size()) {
    currentLevel_ = static_cast<size_t>(levelNo);
  } else {
    engine.GetLog().Error("no hand-made record for level " + std::to_string(levelNo) + "; playing an empty level");
    dataLevel.push_back(Level{std::vector<ObjectRef>{}, 0});
    currentLevel_ = dataLevel.size() - 1;
  }
}

void GameManager::OnStart() {
  engine::Settings& settings = GetEngine().GetSettings();
  gameOver = false;
  levelMapping.assign(levelLayout ? levelLayout->ChildCount() : 0, ObjectRef());
  if (inGamePoint) inGamePoint->SetText("0");
  comboCounter = 0;
  if (timer) originalTime = timer->timeRemaining;
  pencilAmount = settings.GetInt("PencilAmount", pencilAmount);
  eraserAmount = settings.GetInt("EraserAmount", eraserAmount);
  clockAmount = settings.GetInt("ClockAmount", clockAmount);
  shuffleAmount = settings.GetInt("ShuffleAmount", shuffleAmount);
  frostAnim = mainCamera ? mainCamera->GetRef<engine::Animator>() : engine::Ref<engine::Animator>();
  comboAnim = {};
  if (comboBarController && comboBarController->comboText)
    comboAnim = comboBarController->comboText->Object().GetRef<engine::Animator>();

  AsignLetterId();
  AsignItemId();
  SetLevel();
  SpawnItem();
  WinableSetting();
}

void GameManager::AsignLetterId() {
  for (size_t i = 0; i < letterPrefabs.size(); ++i)
    if (letterPrefabs[i])
      if (ItemId* item = letterPrefabs[i]->GetComponent<ItemId>()) item->id = static_cast<int>(i) + kLetterIdBase;
}

void GameManager::AsignItemId() {
  for (size_t i = 0; i < itemPrefabs.size(); ++i)
    if (itemPrefabs[i])
      if (ItemId* item = itemPrefabs[i]->GetComponent<ItemId>()) item->id = static_cast<int>(i) + kItemIdBase;
}

namespace {
// A word slot draws its sprite with a mesh renderer on itself or a child.
void ShowSlotSprite(SceneObject& slot, bool on) {
  if (engine::MeshRenderer* sprite = slot.GetComponentInChildren<engine::MeshRenderer>()) sprite->SetEnabled(on);
}
}  // namespace

void GameManager::SetLevel() {
  if (!levelLayout) return;
  SceneObject& layout = *levelLayout;
  const size_t slots = layout.ChildCount();
  if (levelNo >= kFirstGeneratedLevel || !CurrentLevel().level) {
    for (size_t k = 0; k < slots; ++k) ShowSlotSprite(layout.Child(k), false);
    return;
  }
  const std::vector<ObjectRef>& word = *CurrentLevel().level;
  const size_t start = slots / 2 - std::min(slots / 2, word.size() / 2);
  for (size_t i = 0; i < word.size() && start + i < slots; ++i) levelMapping[start + i] = word[i];
  if (word.size() > slots)
    GetEngine().GetLog().Error("level " + std::to_string(levelNo) + ": the word has more letters than the layout has slots");
  for (size_t k = 0; k < slots; ++k) ShowSlotSprite(layout.Child(k), !levelMapping[k].Empty());
}

void GameManager::DropTemplate(const SceneObject& prefab) {
  engine::Random& random = GetEngine().GetRandom();
  for (int n = 0; n < 3; ++n) {
    const float x = random.Range(-1.5f, 1.0f);
    const float y = random.Range(1.0f, 2.0f);
    const float z = random.Range(-8.0f, -5.0f);
    const int ax = random.Range(0, 180);
    const int ay = random.Range(0, 180);
    const int az = random.Range(0, 180);
    const glm::quat rotation = engine::FromEulerDegrees(glm::vec3(ax, ay, az));
    SceneObject& copy = GetScene().Copy(prefab, glm::vec3(x, y, z), rotation);
    itemsInCurrentLevel.push_back(copy.Handle());
    StartRoutine(DelayCollider(copy.Handle()));
  }
}

void GameManager::SpawnItem() {
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundClip::Spawn);
  Level& record = CurrentLevel();
  if (record.level)
    for (const ObjectRef& letter : *record.level)
      if (letter) DropTemplate(*letter);
  if (itemPrefabs.empty()) return;
  int a = GetEngine().GetRandom().Range(0, static_cast<int>(itemPrefabs.size()));
  for (int n = 0; n < record.itemNo; ++n) {
    a = a + 1;
    if (a >= kItemTemplateCount) a = 0;
    if (a >= static_cast<int>(itemPrefabs.size()) || !itemPrefabs[a]) {
      GetEngine().GetLog().Error("item template " + std::to_string(a) + " is missing");
      continue;
    }
    DropTemplate(*itemPrefabs[a]);
  }
}

void GameManager::WinableSetting() {
  numberOfLetterLeft += static_cast<int>(std::count_if(levelMapping.begin(), levelMapping.end(),
                                                       [](const ObjectRef& r) { return !r.Empty(); }));
}

engine::Routine GameManager::DelayCollider(ObjectRef obj) {
  co_await engine::WaitRealSeconds(0.5f);
  if (obj)
    if (auto* collider = obj->GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

// --- every frame ----------------------------------------------------------------------------

void GameManager::RefreshPowerupTexts() {
  if (pencilAmountText) pencilAmountText->SetText(engine::Format("{0:0}", pencilAmount));
  if (eraserAmountText) eraserAmountText->SetText(engine::Format("{0:0}", eraserAmount));
  if (clockAmountText) clockAmountText->SetText(engine::Format("{0:0}", clockAmount));
  if (shuffleAmountText) shuffleAmountText->SetText(engine::Format("{0:0}", shuffleAmount));
}

void GameManager::OnFrame() {
  RefreshPowerupTexts();
  if (gameOver || MenuManager::gameIsPause) return;
  MoveItemToItemList();
  Match3PointsAndMove();
  if (static_cast<int>(tileBar.size()) < kBarCapacity) {
    WinCondition();
  } else if (!isMerging) {
    if (timer) timer->timerIsRunning = false;
    GameOver();
  }
}

bool GameManager::LevelComplete() { return numberOfLetterLeft <= 0 && CurrentLevel().itemNo == 0; }

void GameManager::WinCondition() {
  if (!LevelComplete()) return;
  if (finalLevelPoint && inGamePoint) finalLevelPoint->SetText(inGamePoint->GetText());
  MenuManager* menu = MenuManager::instance.Get();
  if (!hasAddGold && menu) {
    menu->goldCoin = game::StoredKeys::Add("TotalGold", menu->goldCoin, menu->WinCoin);
    hasAddGold = true;
  }
  if (!hasAddPoint) {
    hasAddPoint = true;
    totalPoint = game::StoredKeys::Add("TotalPoint", totalPoint, collectedPoint);
  }
  if (menu) menu->WinScreen();
}

void GameManager::GameOver() {
  gameOver = true;
  StartRoutine(GameOverDelay());
}

engine::Routine GameManager::GameOverDelay() {
  co_await engine::WaitSeconds(2.f);
  if (timer) timer->timeRemaining = originalTime;
  if (MenuManager::instance) MenuManager::instance->GameOverScreen(true);
}

void GameManager::PoseForBar(SceneObject& object) {
  object.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  object.Rotate(glm::vec3(-47.321f, 180.f, 0.f));
  if (auto* body = object.GetComponent<engine::RigidBody>()) body->SetKinematic(true);
  if (auto* collider = object.GetComponent<engine::Collider>()) collider->SetEnabled(false);
}
