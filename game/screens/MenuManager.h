// MenuManager: everything on screen that is not the level itself — the main menu's play button,
// pause, how-to-play, victory, the lose popup and its continue — plus the time scale, the static
// pause flag and the player's gold while a scene is loaded. Each scene has its own.
//
// What is up is one `Screen`, the how-to pages one `HowTo` layer over it, and a closing step
// under way one `Exit`. Enter and Leave, and the timed steps they start, are all that change the
// screen or the exit; they own the time scale, `gameIsPause` and the one pending timed step, so
// no button's operation may set those itself.
#pragma once

#include <array>
#include <functional>

#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "game/bridge/AdState.h"
#include "game/screens/ScreenState.h"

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
  engine::ObjectRef relaxedButton;  // the main menu's relaxed-mode switch
  engine::Ref<engine::Text> totalPointText;
  int goldCoin = 0;
  int WinCoin = 25;
  engine::Ref<engine::Text> totalGoldText;
  engine::Ref<engine::Text> WintotalGoldText;
  engine::Ref<engine::Text> tipsText;
  // The popup's continue-by-video button; shown unavailable where there is no native SDK.
  engine::ObjectRef videoButton;

  // The buttons' operations.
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
  void ContinueButtonAds();
  void ContinueButtonPay();
  void tipsTextenabled();

  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();
  // Relaxed mode: levels without a countdown (see game::PlayMode).
  void RelaxedOn();
  void RelaxedOff();

  // What is up, for the sim and the tests.
  Screen CurrentScreen() const { return screen_; }
  Exit CurrentExit() const { return exit_; }
  HowTo HowToLayer() const { return howTo_; }
  bool IsWinning() const { return screen_ == Screen::Victory; }
  bool IsContinuing() const { return exit_ == Exit::Continuing; }
  int HowToPlayIndex() const { return howToPlayIndex; }
  // The overlay screens; null in a scene without them (the main menu has a pause panel only).
  engine::SceneObject* PausePanel() const { return overlays_[kPausePanel].Get(); }
  engine::SceneObject* HowToPlayPanel() const { return overlays_[kHowToPlay].Get(); }
  engine::SceneObject* VictoryScreen() const { return overlays_[kVictory].Get(); }
  engine::SceneObject* LosePopup() const { return overlays_[kLosePopup].Get(); }

  static void ResetStatics();

  // The window was left during a level: pause as the button would, unless something else is up.
  void PauseForBackground();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The overlay container's children, in the order the scene lays them out.
  enum Overlay { kPausePanel, kHowToPlay, kVictory, kLosePopup, kOverlays };

  bool Enter(Screen screen);
  void Leave(Exit exit, engine::Routine step, bool screenStaysUp = false);
  void EndScreen();
  void BackToPlay();
  void CheckState() const;  // a state the screens can reach, or a programmer error
  engine::SceneObject* PanelOf(Screen screen) const;
  engine::Animator* AnimatorOf(Screen screen) const;
  void SetScreenShown(Screen screen, bool shown);
  bool ContinueAllowed() const;
  void Continue();
  void ThrowBackTileBar();
  void CloseHowToPlay();  // at once, without its closing animation
  void ShowHowToPlayOnFirstPlay();
  void AttachToLevel();   // what the level and the popup's countdown call back

  engine::Routine DelayPause();
  engine::Routine DelayResume();
  engine::Routine RestartGameDelay();
  engine::Routine ReturnToMainMenuDelay();
  engine::Routine DelayHowToPlayAnim();
  engine::Routine WinDelay();
  engine::Routine DelayVictoryAnim();
  engine::Routine ContinueDelayAnim();
  engine::Routine DelayCollider(engine::ObjectRef newlySpawnObject);
  engine::Routine ShowVideoCbk(std::function<void()> action);
  void OnVideoResult(unsigned popup, VEXA::AdState state);
  void ShowVideoAvailability();

  int howToPlayIndex = 1;
  engine::Ref<engine::Animator> pauseAnim;
  engine::Ref<engine::Animator> howToPlayAnim;
  engine::Ref<engine::Animator> victoryAnim;
  engine::Ref<engine::Animator> loseAnim;
  std::array<engine::ObjectRef, kOverlays> overlays_;

  Screen screen_ = Screen::None;
  Exit exit_ = Exit::None;
  HowTo howTo_ = HowTo::Closed;
  engine::RoutineId pending_ = 0;         // the screen's or the exit's timed step
  engine::RoutineId howToPlayClose_ = 0;  // the how-to layer's own closing step
  engine::RoutineId victoryDue_ = 0;      // the victory screen comes when this step ends
  unsigned losePopupShown_ = 0;           // counts the openings of the lose popup
  unsigned videoGranted_ = 0;             // the opening whose video continue was granted
  int appStateListener_ = 0;
};
