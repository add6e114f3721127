// GameManager: the controller of one attempt at one level, and the face that every other part of
// the game reaches it by. It holds the level's state (the fields below, filled in by the scene or
// at level start) and hands each rule to a small subsystem: LevelSetup (creation and level
// start), TileBar (the bar's order and counts), MergeSequence (triples and their timed steps),
// Scoring (points, combo, stars) and PowerupBelt (counts, keys, the clock's freeze). The per-frame
// check, the win and the loss are here. What the four powerups do is in game/powerups.
// It never names the screens: the victory screen, the lose popup and the pause flag are reached
// through LevelScreens, which the screens fill in. Statics survive scene loads; everything else
// lives for one load of the play scene.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/core/ComboGauge.h"
#include "game/core/Countdown.h"
#include "game/core/Level.h"
#include "game/core/LevelScreens.h"
#include "game/core/LevelSetup.h"
#include "game/core/MergeSequence.h"
#include "game/core/PowerupBelt.h"
#include "game/core/Scoring.h"
#include "game/core/TileBar.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class GameManager : public engine::ComponentOf<GameManager> {
 public:
  static engine::Ref<GameManager> instance;
  static int levelNo;

  static constexpr int kFirstGeneratedLevel = LevelSetup::kFirstGeneratedLevel;
  static constexpr int kItemTemplateCount = LevelSetup::kItemTemplateCount;
  static constexpr int kLetterIdBase = LevelSetup::kLetterIdBase;
  static constexpr int kItemIdBase = LevelSetup::kItemIdBase;
  static constexpr int kBarCapacity = TileBar::kCapacity;

  std::vector<engine::ObjectRef> tileBar;
  std::vector<engine::ObjectRef> itemsInCurrentLevel;
  std::vector<engine::ObjectRef> collectedList;
  std::vector<engine::ObjectRef> letterPrefabs;
  std::vector<engine::ObjectRef> itemPrefabs;
  std::vector<engine::ObjectRef> levelMapping;
  engine::ObjectRef targetBar;
  engine::ObjectRef levelLayout;
  engine::ObjectRef eraserSpawnLocation;
  engine::Ref<Countdown> timer;
  engine::Ref<ComboGauge> comboBarController;
  std::string starIcon;
  engine::Ref<engine::Image> starEnd;
  engine::Ref<engine::Animator> frostAnim;
  engine::Ref<engine::Animator> comboAnim;
  engine::Ref<engine::Text> inGamePoint;
  engine::Ref<engine::Text> finalLevelPoint;
  engine::Ref<engine::Text> pencilAmountText;
  engine::Ref<engine::Text> eraserAmountText;
  engine::Ref<engine::Text> clockAmountText;
  engine::Ref<engine::Text> shuffleAmountText;
  engine::ObjectRef EraserButton;
  engine::ObjectRef ClockButton;
  engine::ObjectRef ReverseButton;
  engine::ObjectRef mainCamera;
  engine::ObjectRef windEffect;
  engine::ObjectRef match3ExplosionVFX;
  engine::ObjectRef parentUI;
  engine::ObjectRef starPoint;
  engine::ObjectRef starImage;
  int numberOfLetterLeft = 0;
  int comboCounter = 0;
  int collectedPoint = 0;
  int totalPoint = 0;
  float clockPowerupTimeRemaining = 0.f;
  bool gameOver = false;
  bool clockPowerup = false;
  std::vector<Level> dataLevel;

  // Set-up (LevelSetup).
  void AsignLetterId() { setup_.AsignLetterId(*this); }
  void AsignItemId() { setup_.AsignItemId(*this); }
  void SetLevel() { setup_.SetLevel(*this); }
  void SpawnItem() { setup_.SpawnItem(*this); }
  void WinableSetting() { setup_.WinableSetting(*this); }
  engine::Routine DelayCollider(engine::ObjectRef obj) { return LevelSetup::DelayCollider(std::move(obj)); }

  // Tile bar and merges (TileBar, MergeSequence).
  void MoveItemToItemList();
  void Match3PointsAndMove() { merge_.Match3PointsAndMove(*this); }
  engine::Routine MergeItem(int i) { return merge_.MergeItem(*this, i); }
  engine::Routine EffectAndSpawn(int j) { return merge_.EffectAndSpawn(*this, j); }
  engine::Routine MergeItemDelay() { return merge_.MergeItemDelay(*this); }

  // Points and stars (Scoring).
  engine::Routine DelaySpawnStar() { return scoring_.DelaySpawnStar(*this); }
  engine::Routine DelayStarDisable(engine::ObjectRef star) { return scoring_.DelayStarDisable(std::move(star)); }

  // Win and loss.
  void WinCondition();
  void GameOver();
  engine::Routine GameOverDelay();

  // Powerups, bound to their buttons (game/powerups).
  void PencilPowerup();
  void EraserPowerup();
  void ClockPowerup();
  void ShufflePowerup();
  engine::Routine DelayClearTilebar();
  engine::Routine WindEffectDuration();
  engine::Routine DelayShuffle();
  // The countdown's turn while it is stopped or frozen: runs the clock's freeze down.
  void CountDownFreeze(float seconds) { belt_.CountDownFreeze(*this, seconds); }

  // The screens say here how the level reaches them (see LevelScreens).
  void AttachScreens(LevelScreens screens) { screens_ = std::move(screens); }
  // A pause or the victory screen holds play: no taps, no bar steps, no win or loss test.
  bool PlayHalted() const { return screens_.playHalted && screens_.playHalted(); }

  // The record being played: hand-made below level 30, the generated one from 30 on.
  Level& CurrentLevel() { return setup_.CurrentLevel(*this); }
  bool IsMerging() const { return merge_.IsMerging(); }
  // The level was lost because the countdown ran out, not because the bar filled.
  bool LostToTime() const { return lostToTime_; }
  // Every letter and item kind merged: the level is won, the victory screen on its way.
  bool LevelComplete();
  // The eraser has hidden the bar's objects and clears the list a moment later; until then the
  // bar takes nothing, or the hidden objects would still count towards a full bar.
  bool ClearingBar() const { return barClearPending_; }
  bool ShuffleReady() const { return belt_.ShuffleReady(); }
  int PencilAmount() const { return belt_.Amount(Powerup::Pencil); }
  int EraserAmount() const { return belt_.Amount(Powerup::Eraser); }
  int ClockAmount() const { return belt_.Amount(Powerup::Clock); }
  int ShuffleAmount() const { return belt_.Amount(Powerup::Shuffle); }
  const std::vector<int>& Group() const { return merge_.Group(); }
  const std::vector<engine::ObjectRef>& ListStar() const { return scoring_.ListStar(); }
  float StarOffset() const { return scoring_.StarOffset(); }

  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  friend class LevelSetup;
  friend class MergeSequence;

  void KeepOriginalTime() {
    if (timer) originalTime = timer->timeRemaining;
  }
  void LoadPowerups();
  void AwardMerge(const engine::SceneObject& middle, const engine::ObjectRef& point);

  LevelSetup setup_;
  MergeSequence merge_;
  Scoring scoring_;
  PowerupBelt belt_;
  LevelScreens screens_;
  float originalTime = 0.f;
  bool barClearPending_ = false;
  bool hasAddPoint = false;
  bool hasAddGold = false;
  bool lostToTime_ = false;
};
