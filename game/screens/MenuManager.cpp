#include "game/screens/MenuManager.h"

#include <string>

#include "engine/core/Assert.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/hud/GameOverTimer.h"
#include "game/settings/PlayMode.h"
#include "game/screens/OverlayKit.h"
#include "game/settings/StoredKeys.h"

using engine::SceneObject;
using overlay::PlaySound;
using overlay::SetActive;
using overlay::SetBool;

engine::Ref<MenuManager> MenuManager::instance;
bool MenuManager::gameIsPause = false;

void MenuManager::ResetStatics() {
  instance = {};
  gameIsPause = false;
}

namespace {
constexpr float kCloseSeconds = 0.7f;

bool HaltsPlay(Screen screen) { return screen == Screen::Pause || screen == Screen::Victory; }
}  // namespace

// --- creation and start ------------------------------------------------------------------

void MenuManager::OnCreate() {
  instance = engine::RefOf(*this);
  engine::Settings& settings = GetEngine().GetSettings();
  const int soundStatus = settings.GetInt("SoundStatus", 1);
  const int musicStatus = settings.GetInt("MusicStatus", 1);
  goldCoin = settings.GetInt("TotalGold", 0);
  SoundManager* sound = SoundManager::instance.Get();
  ButtonStatus(soundStatus == 1, soundButton.Get());
  if (sound) sound->OnOffSound(soundStatus == 1 ? 1.f : 0.f);
  ButtonStatus(musicStatus == 1, musicButton.Get());
  if (sound) sound->OnOffMusic(musicStatus == 1 ? 1.f : 0.f);
  ButtonStatus(game::PlayMode::Relaxed(settings), relaxedButton.Get());
}

void MenuManager::OnStart() {
  GetEngine().GetTime().SetTimeScale(1.f);
  // The one place that knows the container's children by position.
  for (size_t i = 0; menu && i < kOverlays && i < menu->ChildCount(); ++i) overlays_[i] = menu->Child(i).Handle();
  const auto animatorOn = [](SceneObject* o) { return o ? o->GetRef<engine::Animator>() : engine::Ref<engine::Animator>(); };
  pauseAnim = animatorOn(PausePanel());
  howToPlayAnim = animatorOn(HowToPlayPanel());
  victoryAnim = animatorOn(VictoryScreen());
  loseAnim = animatorOn(LosePopup());
  gameIsPause = false;
  howToPlayIndex = 1;
  engine::Settings& settings = GetEngine().GetSettings();
  if (totalPointText) totalPointText->SetText(engine::Format("{0:0}", settings.GetInt("TotalPoint", 0)));
  if (totalGoldText) totalGoldText->SetText(engine::Format("{0:0}", settings.GetInt("TotalGold", 0)));
  AttachToLevel();
  ShowVideoAvailability();
  ShowHowToPlayOnFirstPlay();
}

// --- the screen states: the only code that changes them ------------------------------------

SceneObject* MenuManager::PanelOf(Screen screen) const {
  switch (screen) {
    case Screen::Pause: return PausePanel();
    case Screen::Victory: return VictoryScreen();
    case Screen::Lose: return LosePopup();
    case Screen::None: break;
  }
  return nullptr;
}

engine::Animator* MenuManager::AnimatorOf(Screen screen) const {
  switch (screen) {
    case Screen::Pause: return pauseAnim.Get();
    case Screen::Victory: return victoryAnim.Get();
    case Screen::Lose: return loseAnim.Get();
    case Screen::None: break;
  }
  return nullptr;
}

void MenuManager::SetScreenShown(Screen screen, bool shown) {
  static constexpr const char* kParameter[] = {"", "pause", "victory", "lose"};
  SetBool(AnimatorOf(screen), kParameter[static_cast<int>(screen)], shown);
}

// Brings `screen` up. Whatever was up or closing ends at once, its pending step with it: the
// screen that came up is the one the player has to answer, and a stale step would hide it or
// stop the world under it.
bool MenuManager::Enter(Screen screen) {
  // A way out or a continue under way is the player's last choice; nothing comes up over it.
  if (exit_ == Exit::Leaving || exit_ == Exit::Continuing) return false;
  EndScreen();
  screen_ = screen;
  gameIsPause = HaltsPlay(screen);
  SetActive(menu, true);
  SetActive(PanelOf(screen), true);
  SetScreenShown(screen, true);
  // The victory screen and the lose popup are drawn over the how-to pages, which would stay open
  // under them with their buttons out of reach.
  switch (screen) {
    case Screen::Pause: pending_ = StartRoutine(DelayPause()); break;
    case Screen::Victory:
      GetEngine().GetTime().SetTimeScale(0.f);
      CloseHowToPlay();
      break;
    case Screen::Lose: CloseHowToPlay(); break;
    case Screen::None: break;
  }
  CheckState();
  return true;
}

void MenuManager::EndScreen() {
  if (pending_) StopRoutine(pending_);
  pending_ = 0;
  if (screen_ != Screen::None) {
    SetScreenShown(screen_, false);
    SetActive(PanelOf(screen_), false);
  }
  if (exit_ == Exit::Closing) SetActive(PausePanel(), false);
  screen_ = Screen::None;
  exit_ = Exit::None;
}

// Starts the closing step `step` of the screen that is up: its animation closes at once (unless
// the screen stays up until a scene load) and the step takes over from any step still pending.
void MenuManager::Leave(Exit exit, engine::Routine step, bool screenStaysUp) {
  if (pending_) StopRoutine(pending_);
  if (!screenStaysUp) {
    SetScreenShown(screen_, false);
    screen_ = Screen::None;
  }
  exit_ = exit;
  gameIsPause = HaltsPlay(screen_);
  pending_ = StartRoutine(std::move(step));
  CheckState();
}

void MenuManager::CheckState() const {
  TK_ASSERT(IsLegal(screen_, exit_), std::string("screens: no state has the ") + NameOf(screen_) + " screen up while " +
                                         NameOf(exit_));
  TK_ASSERT(gameIsPause == HaltsPlay(screen_), "screens: gameIsPause set outside Enter and Leave");
}

// The end of a closing step that goes back to play.
void MenuManager::BackToPlay() {
  pending_ = 0;
  exit_ = Exit::None;
  GetEngine().GetTime().SetTimeScale(1.f);
  if (howTo_ == HowTo::Closed) SetActive(menu, false);
  CheckState();
}

// --- pause, resume, restart, home, play ---------------------------------------------------

void MenuManager::PauseGame() {
  if (screen_ != Screen::None) return;
  Enter(Screen::Pause);
}

// Coming back changes nothing: the pause stays until the player resumes.
void MenuManager::OnEnable() {
  appStateListener_ = GetEngine().AppStates().Subscribe([this](engine::AppState state) {
    if (state == engine::AppState::Background) PauseForBackground();
  });
}

void MenuManager::OnDisable() {
  GetEngine().AppStates().Unsubscribe(appStateListener_);
  appStateListener_ = 0;
}

void MenuManager::PauseForBackground() {
  if (!GameManager::instance || howTo_ != HowTo::Closed) return;
  PauseGame();
}

engine::Routine MenuManager::DelayPause() {
  co_await engine::WaitRealSeconds(1.f);
  GetEngine().GetTime().SetTimeScale(0.f);
  pending_ = 0;
}

void MenuManager::ResumeGame() {
  // A second press while the panel closes would start a second close, which could hide a pause
  // opened right after the first.
  if (screen_ != Screen::Pause) return;
  Leave(Exit::Closing, DelayResume());
}

engine::Routine MenuManager::DelayResume() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  SetActive(PausePanel(), false);
  BackToPlay();
}

void MenuManager::RestartGame() {
  // The first choice on a screen wins: a continue under way, or a way out already taken.
  if (exit_ == Exit::Leaving || exit_ == Exit::Continuing) return;
  Leave(Exit::Leaving, RestartGameDelay());
}

engine::Routine MenuManager::RestartGameDelay() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  GetEngine().GetTime().SetTimeScale(1.f);
  GetEngine().LoadScene(GetScene().Name());
}

void MenuManager::ReturnToMainMenu() {
  if (exit_ == Exit::Leaving || exit_ == Exit::Continuing) return;
  Leave(Exit::Leaving, ReturnToMainMenuDelay());
}

engine::Routine MenuManager::ReturnToMainMenuDelay() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  GetEngine().LoadScene(0);
  GetEngine().GetTime().SetTimeScale(1.f);
}

void MenuManager::PlayButton() {
  GetEngine().LoadScene(GetScene().Index() + 1);
  GetEngine().GetTime().SetTimeScale(1.f);
}

// --- victory ------------------------------------------------------------------------------

void MenuManager::WinScreen() {
  // The win test calls this on every frame until the victory screen halts play.
  if (victoryDue_ || screen_ == Screen::Victory || exit_ == Exit::Leaving) return;
  victoryDue_ = StartRoutine(WinDelay());
}

engine::Routine MenuManager::WinDelay() {
  co_await engine::WaitRealSeconds(1.f);
  victoryDue_ = 0;
  if (!Enter(Screen::Victory)) co_return;
  if (WintotalGoldText) WintotalGoldText->SetText(engine::Format("{0:0}", WinCoin));
  PlaySound(SoundClip::Victory);
}

void MenuManager::NextLevel() {
  // A second press in the closing 0.7 s would add a second level to the stored progress.
  if (screen_ != Screen::Victory || exit_ != Exit::None) return;
  Leave(Exit::Leaving, DelayVictoryAnim(), /*screenStaysUp=*/true);
}

engine::Routine MenuManager::DelayVictoryAnim() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  engine::Settings& settings = GetEngine().GetSettings();
  GameManager::levelNo = game::StoredKeys::Add("SavedLevel", GameManager::levelNo, 1);
  // One change: a crash must never leave the next level stored without this one's reward.
  const int points = GameManager::instance ? GameManager::instance->totalPoint : settings.GetInt("TotalPoint", 0);
  settings.SetMany({{"SavedLevel", GameManager::levelNo}, {"TotalPoint", points}, {"TotalGold", goldCoin}});
  SetScreenShown(Screen::Victory, false);
  screen_ = Screen::None;
  gameIsPause = false;
  CheckState();
  GetEngine().GetTime().SetTimeScale(1.f);
  GetEngine().LoadScene(GetScene().Name());
}

// --- what the level and the popup's countdown call back -----------------------------------

void MenuManager::AttachToLevel() {
  const engine::Ref<MenuManager> self = engine::RefOf(*this);
  if (GameManager* gm = GameManager::instance.Get()) {
    LevelScreens screens;
    screens.playHalted = [] { return gameIsPause; };
    screens.payWinCoin = [self] {
      if (self) self->goldCoin = game::StoredKeys::Add("TotalGold", self->goldCoin, self->WinCoin);
    };
    screens.levelWon = [self] {
      if (self) self->WinScreen();
    };
    screens.levelLost = [self] {
      if (self) self->GameOverScreen(true);
    };
    gm->AttachScreens(std::move(screens));
  }
  if (GameOverTimer* countdown = losePopup ? losePopup->GetComponent<GameOverTimer>() : nullptr)
    countdown->leaveLevel = [self] {
      if (self) self->ReturnToMainMenu();
    };
}
