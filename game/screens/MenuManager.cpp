#include "game/screens/MenuManager.h"

#include "engine/runtime/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/hud/GameOverTimer.h"
#include "game/hud/Timer.h"
#include "game/hud/TimerRingController.h"
#include "game/audio/SoundManager.h"

using engine::ObjectRef;
using engine::SceneObject;

engine::Ref<MenuManager> MenuManager::instance;
bool MenuManager::gameIsPause = false;

void MenuManager::ResetStatics() {
  instance = {};
  gameIsPause = false;
}

namespace {
constexpr float kCloseSeconds = 0.7f;
constexpr float kThrowBackHeight = 2.f;

engine::Ref<engine::Animator> AnimatorOf(SceneObject* object) {
  return object ? object->GetRef<engine::Animator>() : engine::Ref<engine::Animator>();
}
void SetBool(const engine::Ref<engine::Animator>& anim, const char* name, bool value) {
  if (anim) anim->SetBool(name, value);
}
void SetActive(const ObjectRef& object, bool active) {
  if (object) object->SetActive(active);
}
void PlaySound(SoundClip clip) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(clip);
}
}  // namespace

SceneObject* MenuManager::MenuChild(size_t index) const {
  return menu && index < menu->ChildCount() ? &menu->Child(index) : nullptr;
}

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
}

void MenuManager::OnStart() {
  GetEngine().GetTime().SetTimeScale(1.f);
  pauseAnim = AnimatorOf(MenuChild(0));
  if (menu && menu->ChildCount() > 1) {
    howToPlayAnim = AnimatorOf(MenuChild(1));
    victoryAnim = AnimatorOf(MenuChild(2));
    loseAnim = AnimatorOf(MenuChild(3));
  }
  gameIsPause = false;
  howToPlayIndex = 1;
  engine::Settings& settings = GetEngine().GetSettings();
  if (totalPointText) totalPointText->SetText(engine::Format("{0:0}", settings.GetInt("TotalPoint", 0)));
  if (totalGoldText) totalGoldText->SetText(engine::Format("{0:0}", settings.GetInt("TotalGold", 0)));
  AttachToLevel();
}

void MenuManager::ButtonStatus(bool isActive, SceneObject* button) {
  if (!button || button->ChildCount() < 2) return;
  button->Child(0).SetActive(!isActive);
  button->Child(1).SetActive(isActive);
}

// --- pause, resume, restart, home, play ---------------------------------------------------

void MenuManager::PauseGame() {
  gameIsPause = true;
  SetActive(menu, true);
  if (SceneObject* panel = MenuChild(0)) panel->SetActive(true);
  SetBool(pauseAnim, "pause", true);
  delayPause_ = StartRoutine(DelayPause());
}

engine::Routine MenuManager::DelayPause() {
  co_await engine::WaitRealSeconds(1.f);
  GetEngine().GetTime().SetTimeScale(0.f);
  delayPause_ = 0;
}

void MenuManager::ResumeGame() {
  // A second press while the panel closes would start a second close, which could hide a pause
  // opened right after the first.
  if (!gameIsPause) return;
  EndPause();
  StartRoutine(DelayResume());
}

void MenuManager::EndPause() {
  // A pause ended within its first second would otherwise be followed by a stop of the world
  // with no panel up to leave it by.
  if (delayPause_) StopRoutine(delayPause_);
  delayPause_ = 0;
  gameIsPause = false;
  SetBool(pauseAnim, "pause", false);
}

engine::Routine MenuManager::DelayResume() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  if (SceneObject* panel = MenuChild(0)) panel->SetActive(false);
  // The victory screen or the lose popup may have come up while the panel closed: it keeps the
  // overlay and the stopped world, or the level would be left with no way on.
  if (OtherScreenUp()) co_return;
  GetEngine().GetTime().SetTimeScale(1.f);
  SetActive(menu, false);
}

bool MenuManager::OtherScreenUp() const {
  for (size_t screen : {size_t{2}, size_t{3}})
    if (SceneObject* o = MenuChild(screen); o && o->ActiveSelf()) return true;
  return false;
}

void MenuManager::LeaveOverlay() {
  gameIsPause = false;
  if (isWinning) {
    SetBool(victoryAnim, "victory", false);
    isWinning = false;
  } else {
    SetBool(pauseAnim, "pause", false);
  }
}

void MenuManager::RestartGame() {
  if (continuing_ || leaving_) return;
  leaving_ = true;
  if (gameIsPause) LeaveOverlay();
  StartRoutine(RestartGameDelay());
}

engine::Routine MenuManager::RestartGameDelay() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  GetEngine().GetTime().SetTimeScale(1.f);
  GetEngine().LoadScene(GetScene().Name());
}

void MenuManager::ReturnToMainMenu() {
  // The first choice on a screen wins: a continue under way, or a way out already taken.
  if (continuing_ || leaving_) return;
  leaving_ = true;
  if (gameIsPause) LeaveOverlay();
  else SetBool(loseAnim, "lose", false);
  StartRoutine(ReturnToMainMenuDelay());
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

// --- how to play and victory --------------------------------------------------------------

void MenuManager::HowToPlayButton() {
  // Opened again while it closes: the pending close would hide it.
  if (howToPlayClose_) StopRoutine(howToPlayClose_);
  howToPlayClose_ = 0;
  howToPlayIndex = 1;
  if (SceneObject* screen = MenuChild(1)) screen->SetActive(true);
  SetBool(howToPlayAnim, "help", true);
}

void MenuManager::IKnowButton() {
  if (!howToPlayScreen || howToPlayClose_) return;
  SceneObject& screen = *howToPlayScreen;
  const int pages = static_cast<int>(screen.ChildCount());
  if (howToPlayIndex <= pages - 1) {
    screen.Child(static_cast<size_t>(howToPlayIndex)).SetActive(true);
    ++howToPlayIndex;
    return;
  }
  for (int i = 1; i < pages; ++i) screen.Child(static_cast<size_t>(i)).SetActive(false);
  SetBool(howToPlayAnim, "help", false);
  howToPlayClose_ = StartRoutine(DelayHowToPlayAnim());
}

engine::Routine MenuManager::DelayHowToPlayAnim() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  howToPlayClose_ = 0;
  CloseHowToPlay();
}

void MenuManager::CloseHowToPlay() {
  if (!howToPlayScreen || !howToPlayScreen->ActiveSelf()) return;
  if (howToPlayClose_) StopRoutine(howToPlayClose_);
  howToPlayClose_ = 0;
  for (size_t i = 1; i < howToPlayScreen->ChildCount(); ++i) howToPlayScreen->Child(i).SetActive(false);
  SetBool(howToPlayAnim, "help", false);
  SetActive(howToPlayScreen, false);
  howToPlayIndex = 1;
}

void MenuManager::WinScreen() {
  if (winDelayStarted_) return;
  winDelayStarted_ = true;
  StartRoutine(WinDelay());
}

engine::Routine MenuManager::WinDelay() {
  co_await engine::WaitRealSeconds(1.f);
  isWinning = true;
  GetEngine().GetTime().SetTimeScale(0.f);
  gameIsPause = true;
  if (WintotalGoldText) WintotalGoldText->SetText(engine::Format("{0:0}", WinCoin));
  SetActive(menu, true);
  if (SceneObject* victory = MenuChild(2)) victory->SetActive(true);
  SetBool(victoryAnim, "victory", true);
  PlaySound(SoundClip::Victory);
}

void MenuManager::NextLevel() {
  // A second press in the closing 0.7 s would add a second level to the stored progress.
  if (nextLevelStarted_) return;
  nextLevelStarted_ = true;
  StartRoutine(DelayVictoryAnim());
}

engine::Routine MenuManager::DelayVictoryAnim() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  engine::Settings& settings = GetEngine().GetSettings();
  GameManager::levelNo += 1;
  settings.SetInt("SavedLevel", GameManager::levelNo);
  if (GameManager::instance) settings.SetInt("TotalPoint", GameManager::instance->totalPoint);
  settings.SetInt("TotalGold", goldCoin);
  SetBool(victoryAnim, "victory", false);
  isWinning = false;
  GetEngine().GetTime().SetTimeScale(1.f);
  GetEngine().LoadScene(GetScene().Name());
}

// --- lose popup and continue --------------------------------------------------------------

void MenuManager::GameOverScreen(bool status) {
  // A pause pressed in the loss delay, or the how-to screen opened then, ends with the popup:
  // its buttons would be out of reach, and a pending stop would freeze the popup's countdown.
  if (status) {
    if (gameIsPause) EndPause();
    if (SceneObject* panel = MenuChild(0)) panel->SetActive(false);
    CloseHowToPlay();
  }
  SetActive(menu, status);
  if (SceneObject* popup = MenuChild(3)) popup->SetActive(status);
  SetBool(loseAnim, "lose", true);
  PlaySound(SoundClip::LosePopup);
}

bool MenuManager::PopupCountdownRanOut() const {
  const GameOverTimer* countdown = losePopup ? losePopup->GetComponent<GameOverTimer>() : nullptr;
  return countdown && countdown->RanOut();
}

void MenuManager::ContinueButtonPay() {
  // Once the popup's countdown has run out the way home is already under way: a continue then
  // would take the gold and still leave the level.
  if (continuing_ || leaving_ || PopupCountdownRanOut()) return;
  if (goldCoin < kContinuePrice) {
    if (tipsText) tipsText->SetEnabled(true);
    Invoke([this] { tipsTextenabled(); }, 1.f, engine::Clock::Scaled);
    GetEngine().GetLog().Info("Not enough Gold coin");
    return;
  }
  // The popup's countdown stops with the choice; running on under the closing popup it could
  // still send the player home.
  if (auto* countdown = losePopup ? losePopup->GetComponent<GameOverTimer>() : nullptr)
    countdown->ringtimerIsRunning = false;
  ThrowBackTileBar();
  SetBool(loseAnim, "lose", false);
  StartRoutine(ContinueDelayAnim());
  goldCoin -= kContinuePrice;
  GetEngine().GetSettings().SetInt("TotalGold", goldCoin);
}

void MenuManager::tipsTextenabled() {
  if (tipsText) tipsText->SetEnabled(false);
}

void MenuManager::ThrowBackTileBar() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  continuing_ = true;
  engine::Random& random = GetEngine().GetRandom();
  for (const ObjectRef& held : gm->tileBar) {
    const float x = static_cast<float>(random.Range(-1, 1));
    const float y = static_cast<float>(random.Range(-1, 2));
    const float z = static_cast<float>(random.Range(-6, -8));
    const int ax = random.Range(0, 180);
    const int ay = random.Range(0, 180);
    const int az = random.Range(0, 180);
    if (!held) continue;
    // The drawn height is taken above the heap's drop height: at −1 or 0 the copy would start
    // inside or under the floor and fall out of the level for good.
    const glm::vec3 at(x, kThrowBackHeight + y, z);
    SceneObject& copy = GetScene().Copy(*held, at, engine::FromEulerDegrees(glm::vec3(ax, ay, az)));
    copy.SetLocalScale(copy.CompareTag("Letters") ? 0.5f : 0.7f);
    if (auto* body = copy.GetComponent<engine::RigidBody>()) body->SetKinematic(false);
    StartRoutine(DelayCollider(copy.Handle()));
    GetScene().Destroy(*held);
  }
}

engine::Routine MenuManager::DelayCollider(ObjectRef newlySpawnObject) {
  co_await engine::WaitRealSeconds(0.2f);
  if (newlySpawnObject)
    if (auto* collider = newlySpawnObject->GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

engine::Routine MenuManager::ContinueDelayAnim() {
  co_await engine::WaitRealSeconds(kCloseSeconds);
  GameManager* gm = GameManager::instance.Get();
  if (gm) gm->tileBar.clear();
  GetEngine().GetTime().SetTimeScale(1.f);
  if (gm) gm->gameOver = false;
  if (timer) timer->timerIsRunning = true;
  if (losePopup) {
    if (auto* countdown = losePopup->GetComponent<GameOverTimer>()) {
      countdown->ringTime = 15.f;
      countdown->ringtimerIsRunning = true;
    }
    if (auto* ring = losePopup->GetComponent<TimerRingController>())
      if (ring->filledRingTimer) ring->filledRingTimer->SetFillAmount(1.f);
  }
  SetActive(menu, false);
  if (SceneObject* popup = MenuChild(3)) popup->SetActive(false);
  continuing_ = false;
}

// --- sound and music switches ---------------------------------------------------------------

void MenuManager::SoundOn() {
  ButtonStatus(true, soundButton.Get());
  PlaySound(SoundClip::Open);
  if (SoundManager::instance) SoundManager::instance->OnOffSound(1.f);
  GetEngine().GetSettings().SetInt("SoundStatus", 1);
}

void MenuManager::SoundOff() {
  ButtonStatus(false, soundButton.Get());
  PlaySound(SoundClip::Close);
  if (SoundManager::instance) SoundManager::instance->OnOffSound(0.f);
  GetEngine().GetSettings().SetInt("SoundStatus", 0);
}

void MenuManager::MusicOn() {
  ButtonStatus(true, musicButton.Get());
  PlaySound(SoundClip::Open);
  if (SoundManager::instance) SoundManager::instance->OnOffMusic(1.f);
  GetEngine().GetSettings().SetInt("MusicStatus", 1);
}

void MenuManager::MusicOff() {
  ButtonStatus(false, musicButton.Get());
  PlaySound(SoundClip::Close);
  if (SoundManager::instance) SoundManager::instance->OnOffMusic(0.f);
  GetEngine().GetSettings().SetInt("MusicStatus", 0);
}

// --- what the level and the popup's countdown call back -----------------------------------

void MenuManager::AttachToLevel() {
  const engine::Ref<MenuManager> self = engine::RefOf(*this);
  if (GameManager* gm = GameManager::instance.Get()) {
    LevelScreens screens;
    screens.playHalted = [] { return gameIsPause; };
    screens.payWinCoin = [self] {
      if (self) self->goldCoin += self->WinCoin;
    };
    screens.levelWon = [self] {
      if (self) self->WinScreen();
    };
    screens.levelLost = [self] {
      if (self) self->GameOverScreen(true);
    };
    gm->AttachScreens(std::move(screens));
  }
  if (auto* countdown = losePopup ? losePopup->GetComponent<GameOverTimer>() : nullptr)
    countdown->leaveLevel = [self] {
      if (self) self->ReturnToMainMenu();
    };
}
