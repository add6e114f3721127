// GameManager: the controller of one attempt at one level. It reads progress from the stored
// settings, lays out the word, drops the level's objects, steers the tile bar, finds and merges
// triples, awards points and stars, runs the powerups, and decides the win and the loss.
// Its statics survive scene loads; everything else lives for one load of the play scene.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/core/Level.h"

namespace engine {
class Text;
class Image;
}  // namespace engine
class Timer;
class ComboBarController;

class GameManager : public engine::ComponentOf<GameManager> {
 public:
  static engine::Ref<GameManager> instance;
  static int levelNo;

  // Levels from this index on are generated; below it the records are hand-made.
  static constexpr int kFirstGeneratedLevel = 30;
  static constexpr int kItemTemplateCount = 148;
  static constexpr int kLetterIdBase = 1;
  static constexpr int kItemIdBase = 37;
  static constexpr int kBarCapacity = 7;

  std::vector<engine::ObjectRef> tileBar;
  std::vector<engine::ObjectRef> itemsInCurrentLevel;
  std::vector<engine::ObjectRef> collectedList;
  std::vector<engine::ObjectRef> letterPrefabs;
  std::vector<engine::ObjectRef> itemPrefabs;
  std::vector<engine::ObjectRef> levelMapping;
  engine::ObjectRef targetBar;
  engine::ObjectRef levelLayout;
  engine::ObjectRef eraserSpawnLocation;
  engine::Ref<Timer> timer;
  engine::Ref<ComboBarController> comboBarController;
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

  // Set-up.
  void AsignLetterId();
  void AsignItemId();
  void SetLevel();
  void SpawnItem();
  void WinableSetting();
  engine::Routine DelayCollider(engine::ObjectRef obj);

  // Tile bar and merges.
  void MoveItemToItemList();
  void Match3PointsAndMove();
  engine::Routine MergeItem(int i);
  engine::Routine EffectAndSpawn(int j);
  engine::Routine MergeItemDelay();

  // Points and stars.
  engine::Routine DelaySpawnStar();
  engine::Routine DelayStarDisable(engine::ObjectRef star);

  // Win and loss.
  void WinCondition();
  void GameOver();
  engine::Routine GameOverDelay();

  // Powerups, bound to their buttons.
  void PencilPowerup();
  void EraserPowerup();
  void ClockPowerup();
  void ShufflePowerup();
  engine::Routine DelayClearTilebar();
  engine::Routine WindEffectDuration();
  engine::Routine DelayShuffle();

  // The record being played: hand-made below level 30, the generated one from 30 on.
  Level& CurrentLevel();
  bool IsMerging() const { return isMerging; }
  // Every letter and item kind merged: the level is won, the victory screen on its way.
  bool LevelComplete();
  // The eraser has hidden the bar's objects and clears the list a moment later; until then the
  // bar takes nothing, or the hidden objects would still count towards a full bar.
  bool ClearingBar() const { return barClearPending_; }
  bool ShuffleReady() const { return shuffleReady; }
  int PencilAmount() const { return pencilAmount; }
  int EraserAmount() const { return eraserAmount; }
  int ClockAmount() const { return clockAmount; }
  int ShuffleAmount() const { return shuffleAmount; }
  const std::vector<int>& Group() const { return group; }
  const std::vector<engine::ObjectRef>& ListStar() const { return listStar; }
  float StarOffset() const { return starOffset; }

  static void ResetStatics();
  // The pose of an object entering the bar: bar orientation, kinematic body, collider off.
  static void PoseForBar(engine::SceneObject& object);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  void DropTemplate(const engine::SceneObject& prefab);
  void CollectIntoBar(engine::SceneObject& object);
  bool BarHoldsFullTriple() const;
  void AwardMerge(engine::SceneObject& middle);
  void LaunchStars();
  void RefreshPowerupTexts();

  std::vector<int> group;
  std::vector<engine::ObjectRef> listStar;
  engine::ObjectRef point;
  int pencilAmount = 5;
  int eraserAmount = 5;
  int clockAmount = 5;
  int shuffleAmount = 5;
  float starFlyingSpeed = 1.f;
  float originalTime = 0.f;
  float shuffleTimer = 3.f;
  float starOffset = 0.f;
  bool isMerging = false;
  bool barClearPending_ = false;
  bool hasAddPoint = false;
  bool hasAddGold = false;
  bool shuffleReady = true;
  bool isNotExplodeYet = true;
  size_t currentLevel_ = 0;
};
