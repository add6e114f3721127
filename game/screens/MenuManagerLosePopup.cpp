// The lose popup and the continue: the throw-back of the bar and the resume after it, shared by
// every way of paying for a continue.
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/hud/GameOverTimer.h"
#include "game/hud/Timer.h"
#include "game/hud/TimerRingController.h"
#include "game/screens/MenuManager.h"
#include "game/screens/OverlayKit.h"

using engine::ObjectRef;
using engine::SceneObject;

namespace {
constexpr float kThrowBackHeight = 2.f;

GameOverTimer* CountdownOn(const ObjectRef& popup) { return popup ? popup->GetComponent<GameOverTimer>() : nullptr; }
}  // namespace

void MenuManager::GameOverScreen(bool status) {
  if (!status) {  // the game only ever opens the popup; closing it ends it like any screen
    if (screen_ == Screen::Lose) EndScreen();
    return;
  }
  // A pause pressed in the loss delay, or the how-to screen opened then, ends with the popup.
  if (Enter(Screen::Lose)) {
    ++losePopupShown_;
    overlay::PlaySound(SoundClip::LosePopup);
  }
}

// Only from the popup while it is up: a continue or the way home already chosen has closed it.
// Once the popup's countdown has run out the way home is under way too: a continue then would
// take the gold and still leave the level.
bool MenuManager::ContinueAllowed() const {
  const GameOverTimer* countdown = CountdownOn(losePopup);
  // A granted video continue is the player's choice too: the gold button then takes nothing.
  return screen_ == Screen::Lose && !(countdown && countdown->RanOut()) && videoGranted_ != losePopupShown_;
}

void MenuManager::ContinueButtonPay() {
  if (!ContinueAllowed()) return;
  if (goldCoin < kContinuePrice) {
    if (tipsText) tipsText->SetEnabled(true);
    Invoke([this] { tipsTextenabled(); }, 1.f, engine::Clock::Scaled);
    GetEngine().GetLog().Info("Not enough Gold coin");
    return;
  }
  Continue();
  goldCoin -= kContinuePrice;
  GetEngine().GetSettings().SetInt("TotalGold", goldCoin);
}

void MenuManager::tipsTextenabled() {
  if (tipsText) tipsText->SetEnabled(false);
}

void MenuManager::Continue() {
  // The popup's countdown stops with the choice; running on under the closing popup it could
  // still send the player home.
  if (GameOverTimer* countdown = CountdownOn(losePopup)) countdown->ringtimerIsRunning = false;
  ThrowBackTileBar();
  Leave(Exit::Continuing, ContinueDelayAnim());
}

void MenuManager::ThrowBackTileBar() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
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
  co_await engine::WaitRealSeconds(0.7f);
  GameManager* gm = GameManager::instance.Get();
  if (gm) gm->tileBar.clear();
  if (gm) gm->gameOver = false;
  if (timer) timer->timerIsRunning = true;
  if (GameOverTimer* countdown = CountdownOn(losePopup)) {
    countdown->ringTime = 15.f;
    countdown->ringtimerIsRunning = true;
  }
  if (auto* ring = losePopup ? losePopup->GetComponent<TimerRingController>() : nullptr)
    if (ring->filledRingTimer) ring->filledRingTimer->SetFillAmount(1.f);
  overlay::SetActive(LosePopup(), false);
  BackToPlay();
}
