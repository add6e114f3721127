// MenuManager: everything on screen that is not the level itself — the main menu's play button,
// pause, how-to-play, victory, the lose popup and its continue — plus the time scale, the static
// pause flag and the player's gold while a scene is loaded. Each scene has its own.
#pragma once

#include "engine/core/Animator.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
class SceneObject;
}  // namespace engine
class Timer;

class MenuManager : public engine::ComponentOf<MenuManager> {
 public:
  static engine::Ref<MenuManager> instance;
  static bool gameIsPause;

  static constexpr int kContinuePrice = 100;

  engine::ObjectRef menu;
  engine::ObjectRef howToPlayScreen;
  engine::ObjectRef losePopup;
  engine::Ref<Timer> timer;
  engine::ObjectRef soundButton;
  engine::ObjectRef musicButton;
  engine::Ref<engine::Text> totalPointText;
  int goldCoin = 0;
  int WinCoin = 25;
  engine::Ref<engine::Text> totalGoldText;
  engine::Ref<engine::Text> WintotalGoldText;
  engine::Ref<engine::Text> tipsText;

  void PauseGame();
  void ResumeGame();
  void RestartGame();
  void ReturnToMainMenu();
  void PlayButton();
  void ButtonStatus(bool isActive, engine::SceneObject* button);

  void HowToPlayButton();
  void IKnowButton();
  void WinScreen();
  void NextLevel();

  void GameOverScreen(bool status);
  void ContinueButtonPay();
  void tipsTextenabled();

  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();

  bool IsWinning() const { return isWinning; }
  int HowToPlayIndex() const { return howToPlayIndex; }
  bool IsContinuing() const { return continuing_; }

  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine DelayPause();
  engine::Routine DelayResume();
  engine::Routine RestartGameDelay();
  engine::Routine ReturnToMainMenuDelay();
  engine::Routine DelayHowToPlayAnim();
  engine::Routine WinDelay();
  engine::Routine DelayVictoryAnim();
  engine::Routine ContinueDelayAnim();
  engine::Routine DelayCollider(engine::ObjectRef newlySpawnObject);
  void AttachToLevel();  // what the level and the popup's countdown call back
  void ThrowBackTileBar();
  void LeaveOverlay();
  engine::SceneObject* MenuChild(size_t index) const;
  bool OtherScreenUp() const;  // the victory screen or the lose popup
  void CloseHowToPlay();        // at once, without its closing animation
  void EndPause();              // the flag, the panel's animator and a stop still pending

  int howToPlayIndex = 1;
  bool isWinning = false;
  engine::Ref<engine::Animator> pauseAnim;
  engine::Ref<engine::Animator> howToPlayAnim;
  engine::Ref<engine::Animator> victoryAnim;
  engine::Ref<engine::Animator> loseAnim;
  bool winDelayStarted_ = false;
  bool PopupCountdownRanOut() const;

  engine::RoutineId delayPause_ = 0;
  engine::RoutineId howToPlayClose_ = 0;
  bool continuing_ = false;
  bool leaving_ = false;  // a restart or the way home is under way
  bool nextLevelStarted_ = false;
};
