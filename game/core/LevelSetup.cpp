/*
 * Prepares one attempt at a level in two passes, called from GameManager's creation and start.
 * Create reads the saved progress, unlocks powerup buttons and settles which record is played.
 * Start then resets the attempt's fields, numbers the templates, lays the word over the layout's
 * slots, drops the objects and counts the letters to merge. Create has to come first, because the
 * second pass reads its record through currentLevel_. The level's state itself lives in
 * GameManager.
 */
#include "game/core/LevelSetup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "engine/view/MeshRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/ItemId.h"
#include "game/settings/PlayMode.h"

using engine::ObjectRef;
using engine::SceneObject;

namespace {
// A word slot draws its sprite with a mesh renderer on itself or a child.
void ShowSlotSprite(SceneObject& slot, bool on) {
  if (engine::MeshRenderer* sprite = slot.GetComponentInChildren<engine::MeshRenderer>()) sprite->SetEnabled(on);
}
void Unlock(const ObjectRef& button) {
  if (!button || button->ChildCount() < 2) return;
  button->Child(0).SetActive(true);
  button->Child(1).SetActive(false);
}
}  // namespace

// Goes by currentLevel_, not levelNo: a generated record sits at the end of dataLevel, so with 30
// records loaded level 45 plays index 30. The reference is good only until dataLevel grows.
Level& LevelSetup::CurrentLevel(GameManager& gm) const {
  TK_ASSERT(currentLevel_ < gm.dataLevel.size(), "no level record for level " + std::to_string(GameManager::levelNo));
  return gm.dataLevel[currentLevel_];
}

void LevelSetup::Create(GameManager& gm) {
  engine::Engine& engine = gm.GetEngine();
  int& levelNo = GameManager::levelNo;
  levelNo = engine.GetSettings().GetInt("SavedLevel", 0);
  // Must precede the cast to size_t below, where -1 would turn into a huge index. The corrected
  // value is not written back to the settings.
  if (levelNo < 0) {
    engine.GetLog().Error("SavedLevel " + std::to_string(levelNo) + " is not a level; starting at level 0");
    levelNo = 0;
  }
  gm.totalPoint = engine.GetSettings().GetInt("TotalPoint", 0);

  // Each gate is reached only through the one before it.
  if (levelNo >= kEraserGate) {
    Unlock(gm.EraserButton);
    if (levelNo >= kClockGate) {
      // Relaxed play has no countdown to stop: the clock stays shown as out of use.
      if (!game::PlayMode::Relaxed(engine.GetSettings())) Unlock(gm.ClockButton);
      if (levelNo >= kShuffleGate) Unlock(gm.ReverseButton);
    }
  }

  if (levelNo >= kFirstGeneratedLevel) {
    Level generated;
    generated.itemNo = engine.GetRandom().Range(15, 30);
    gm.dataLevel.push_back(std::move(generated));
    currentLevel_ = gm.dataLevel.size() - 1;
  } else if (static_cast<size_t>(levelNo) < gm.dataLevel.size()) {
    currentLevel_ = static_cast<size_t>(levelNo);
  } else {
    engine.GetLog().Error("no hand-made record for level " + std::to_string(levelNo) + "; playing an empty level");
    gm.dataLevel.push_back(Level{std::vector<ObjectRef>{}, 0});
    currentLevel_ = gm.dataLevel.size() - 1;
  }
}

void LevelSetup::Start(GameManager& gm) {
  gm.gameOver = false;
  // One empty entry per slot; SetLevel indexes this list by slot number without a check of its
  // own.
  gm.levelMapping.assign(gm.levelLayout ? gm.levelLayout->ChildCount() : 0, ObjectRef());
  if (gm.inGamePoint) gm.inGamePoint->SetText("0");
  gm.comboCounter = 0;
  // Copied before play runs the countdown down, since GameOverDelay puts this time back after a
  // loss.
  gm.KeepOriginalTime();
  gm.LoadPowerups();
  gm.frostAnim = gm.mainCamera ? gm.mainCamera->GetRef<engine::Animator>() : engine::Ref<engine::Animator>();
  gm.comboAnim = {};
  if (gm.comboBarController && gm.comboBarController->comboText)
    gm.comboAnim = gm.comboBarController->comboText->Object().GetRef<engine::Animator>();

  AsignLetterId(gm);
  AsignItemId(gm);
  SetLevel(gm);
  SpawnItem(gm);
  WinableSetting(gm);
}

// Ids go on the templates, so this has to run before anything is copied from them. Merging
// compares ids alone, so the letter and item ranges must not overlap.
void LevelSetup::AsignLetterId(GameManager& gm) {
  for (size_t i = 0; i < gm.letterPrefabs.size(); ++i)
    if (gm.letterPrefabs[i])
      if (ItemId* item = gm.letterPrefabs[i]->GetComponent<ItemId>()) item->id = static_cast<int>(i) + kLetterIdBase;
}

void LevelSetup::AsignItemId(GameManager& gm) {
  for (size_t i = 0; i < gm.itemPrefabs.size(); ++i)
    if (gm.itemPrefabs[i])
      if (ItemId* item = gm.itemPrefabs[i]->GetComponent<ItemId>()) item->id = static_cast<int>(i) + kItemIdBase;
}

void LevelSetup::SetLevel(GameManager& gm) {
  if (!gm.levelLayout) return;
  SceneObject& layout = *gm.levelLayout;
  const size_t slots = layout.ChildCount();
  const Level& record = CurrentLevel(gm);
  if (GameManager::levelNo >= kFirstGeneratedLevel || !record.level) {
    for (size_t k = 0; k < slots; ++k) ShowSlotSprite(layout.Child(k), false);
    return;
  }
  const std::vector<ObjectRef>& word = *record.level;
  // Centres the word: 4 letters in 9 slots start at 4 - 2 = 2 and fill slots 2 to 5. The min keeps
  // a long word at slot 0 instead of letting the unsigned subtraction wrap.
  const size_t start = slots / 2 - std::min(slots / 2, word.size() / 2);
  for (size_t i = 0; i < word.size() && start + i < slots; ++i) gm.levelMapping[start + i] = word[i];
  if (word.size() > slots)
    gm.GetEngine().GetLog().Error("level " + std::to_string(GameManager::levelNo) +
                                  ": the word has more letters than the layout has slots");
  for (size_t k = 0; k < slots; ++k) ShowSlotSprite(layout.Child(k), !gm.levelMapping[k].Empty());
}

void LevelSetup::DropTemplate(GameManager& gm, const SceneObject& prefab) {
  engine::Random& random = gm.GetEngine().GetRandom();
  // Three copies, because the triple search merges a kind when exactly three of it are in the bar.
  for (int n = 0; n < 3; ++n) {
    // Drawn into named locals because C++ leaves the order of evaluating function arguments open;
    // the x and z ranges lie inside ItemId's play area.
    const float x = random.Range(-1.5f, 1.0f);
    const float y = random.Range(1.0f, 2.0f);
    const float z = random.Range(-8.0f, -5.0f);
    const int ax = random.Range(0, 180);
    const int ay = random.Range(0, 180);
    const int az = random.Range(0, 180);
    const glm::quat rotation = engine::FromEulerDegrees(glm::vec3(ax, ay, az));
    SceneObject& copy = gm.GetScene().Copy(prefab, glm::vec3(x, y, z), rotation);
    gm.itemsInCurrentLevel.push_back(copy.Handle());
    gm.StartRoutine(gm.DelayCollider(copy.Handle()));
  }
}

void LevelSetup::SpawnItem(GameManager& gm) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundClip::Spawn);
  Level& record = CurrentLevel(gm);
  // A letter that occurs twice in the word drops six objects, three for each of its slots.
  if (record.level)
    for (const ObjectRef& letter : *record.level)
      if (letter) DropTemplate(gm, *letter);
  if (gm.itemPrefabs.empty()) return;
  int a = gm.GetEngine().GetRandom().Range(0, static_cast<int>(gm.itemPrefabs.size()));
  std::vector<const SceneObject*> kinds;
  for (int n = 0; n < record.itemNo; ++n) {
    // Steps through neighbouring templates from a random start, wrapping to 0, so a kind repeats
    // only after a full round.
    a = a + 1;
    if (a >= kItemTemplateCount) a = 0;
    if (a >= static_cast<int>(gm.itemPrefabs.size()) || !gm.itemPrefabs[a]) {
      gm.GetEngine().GetLog().Error("item template " + std::to_string(a) + " is missing");
      continue;
    }
    kinds.push_back(gm.itemPrefabs[a].Get());
  }
  gm.GetScene().PrepareCopies(kinds);  // the level's kinds built together, not one by one
  for (const SceneObject* kind : kinds) DropTemplate(gm, *kind);
}

void LevelSetup::WinableSetting(GameManager& gm) {
  // Counts filled slots, not objects: each merged letter triple takes one off.
  gm.numberOfLetterLeft += static_cast<int>(std::count_if(gm.levelMapping.begin(), gm.levelMapping.end(),
                                                          [](const ObjectRef& r) { return !r.Empty(); }));
}

// Waits in real time, so a game-time pause does not hold it back; the handle is tested afterwards
// because the object may be gone by then.
engine::Routine LevelSetup::DelayCollider(ObjectRef obj) {
  co_await engine::WaitRealSeconds(kColliderDelay);
  if (obj)
    if (auto* collider = obj->GetComponent<engine::Collider>()) collider->SetEnabled(true);
}
