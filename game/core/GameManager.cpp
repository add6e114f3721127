#include "game/core/GameManager.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "game/settings/StoredKeys.h"

engine::Ref<GameManager> GameManager::instance;
int GameManager::levelNo = 0;

void GameManager::ResetStatics() {
  instance = {};
  levelNo = 0;
}

void GameManager::OnCreate() {
  instance = engine::RefOf(*this);
  setup_.Create(*this);
}

void GameManager::OnStart() { setup_.Start(*this); }

void GameManager::LoadPowerups() { belt_.Load(GetEngine().GetSettings()); }

void GameManager::AwardMerge(const engine::SceneObject& middle, const engine::ObjectRef& point) {
  scoring_.AwardMerge(*this, middle);
  scoring_.LaunchStars(*this, point);
}

void GameManager::MoveItemToItemList() {
  TileBar bar(tileBar);
  bar.Order();
  bar.Steer(targetBar.Get(), GetEngine().Tweens());
}

// Counts on show in every frame; the rest only while the level is neither lost nor halted. The
// triple search comes before the capacity test, so a seventh object that completes a triple
// does not lose the level.
void GameManager::OnFrame() {
  belt_.ShowAmounts(*this);
  if (gameOver || PlayHalted()) return;
  MoveItemToItemList();
  Match3PointsAndMove();
  if (!TileBar(tileBar).Full()) {
    WinCondition();
  } else if (!IsMerging()) {
    if (timer) timer->timerIsRunning = false;
    GameOver();
  }
}

bool GameManager::LevelComplete() { return numberOfLetterLeft <= 0 && CurrentLevel().itemNo == 0; }

// Passes on every frame until the victory screen halts play; the gold and the points are paid
// once per level.
void GameManager::WinCondition() {
  if (!LevelComplete()) return;
  if (finalLevelPoint && inGamePoint) finalLevelPoint->SetText(inGamePoint->GetText());
  if (!hasAddGold && screens_.payWinCoin) {
    screens_.payWinCoin();
    hasAddGold = true;
  }
  if (!hasAddPoint) {
    hasAddPoint = true;
    totalPoint = game::StoredKeys::Add("TotalPoint", totalPoint, collectedPoint);
  }
  if (screens_.levelWon) screens_.levelWon();
}

void GameManager::GameOver() {
  // The countdown calls this at zero, before the loss delay puts the time back.
  lostToTime_ = timer && timer->timeRemaining <= 0.f;
  gameOver = true;
  StartRoutine(GameOverDelay());
}

// Game time: a pause in the delay holds the lose popup back.
engine::Routine GameManager::GameOverDelay() {
  co_await engine::WaitSeconds(2.f);
  if (timer) timer->timeRemaining = originalTime;
  if (screens_.levelLost) screens_.levelLost();
}
