// Points, combo count and the star bursts of a merge.
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameManager.h"
#include "game/hud/ComboBarController.h"
#include "game/hud/WorldSpaceToUI.h"
#include "game/screens/SoundManager.h"

using engine::ObjectRef;
using engine::SceneObject;

namespace {
constexpr float kStarSize = 68.f;
constexpr float kStarSlotStep = 0.278574f;
// Used from slot 3 on; 0.05 wider than the step for slots 0 to 2.
constexpr float kStarSlotStepRight = 0.328574f;
}  // namespace

// Each merge scores 10 points, and from a count of 2 on also 10 times the new count: a chain of
// three scores 10, 30 and 40.
void GameManager::AwardMerge(SceneObject& middle) {
  const int k = comboCounter;
  comboCounter = k + 1;
  collectedPoint += 10;
  SoundManager* sound = SoundManager::instance.Get();
  if (comboCounter >= 2) {
    collectedPoint += 10 * comboCounter;
    if (comboBarController && comboBarController->filledComboBar) comboBarController->filledComboBar->SetFillAmount(1.f);
    if (sound) {
      sound->PlaySound(SoundClip::ComboFirst);
      sound->PlaySound(SoundClip::ComboSecond);
    }
  } else if (sound) {
    sound->PlaySound(SoundClip::Merge);
  }
  if (inGamePoint) inGamePoint->SetText(engine::Format("{0:00}", collectedPoint));

  // The highest bar slot standing exactly on the middle object decides the offset.
  const glm::vec3 at = middle.Position();
  for (size_t i = 0; i < tileBar.size(); ++i) {
    const SceneObject* o = tileBar[i].Get();
    if (!o || o->Position() != at) continue;
    const float step = i >= 3 ? kStarSlotStepRight : kStarSlotStep;
    // Slot 1 gives no offset, slot 0 gives -0.278574 and slot 4 gives 3 x 0.328574 = 0.985722. If
    // no slot matches, starOffset keeps its earlier value.
    starOffset = (static_cast<float>(i) - 1.f) * step;
  }
}

// Makes one hidden star per count in comboCounter, which DelaySpawnStar later shows and flies.
// AwardMerge has to count the merge first: at 0 the loop makes none.
void GameManager::LaunchStars() {
  if (!point || !starPoint || !parentUI) return;
  WorldSpaceToUI* pin = starPoint->GetComponent<WorldSpaceToUI>();
  const glm::vec3 from = point->Position();
  for (int n = 0; n < comboCounter; ++n) {
    SceneObject& star = GetScene().CreateObject("Star");
    star.AddComponent<engine::UIRect>().size = glm::vec2(kStarSize, kStarSize);
    auto& image = star.AddComponent<engine::Image>(starIcon);
    image.colour = glm::vec4(1.f, 0.85f, 0.25f, 1.f);
    image.raycastTarget = false;  // a star in flight never takes a tap meant for the level
    star.SetActive(false);
    starImage = star.Handle();
    listStar.push_back(star.Handle());
    // Set before the copy below, so that starPoint is copied while its WorldSpaceToUI refers to
    // this star.
    if (pin) pin->starPic = star.GetRef<engine::Image>();
    star.SetParent(parentUI.Get(), false);
    GetScene().Copy(*starPoint, glm::vec3(from.x - 0.641426f + starOffset, from.y - 3.18f, 0.f),
                    glm::quat(1.f, 0.f, 0.f, 0.f));
  }
}

engine::Routine GameManager::DelaySpawnStar() {
  co_await engine::WaitRealSeconds(0.1f);
  starFlyingSpeed = 0.3f;
  for (size_t i = 0; i < listStar.size(); ++i) {
    const ObjectRef star = listStar[i];
    if (!star) continue;
    star->SetActive(true);
    if (starEnd) GetEngine().Tweens().MoveTo(star, starEnd->Object().Position(), starFlyingSpeed,
                                          engine::Clock::Scaled);
    // The routine takes its wait from the shared starFlyingSpeed when it first runs, not from an
    // argument.
    StartRoutine(DelayStarDisable(star));
    // Each star flies 0.02 s longer than the one before, so stars sent off together arrive one
    // after another: 0.30, 0.32, 0.34 s.
    starFlyingSpeed += 0.02f;
    // Ten flight times in the cycle, 0.30 to 0.48: the tolerance keeps float sums from adding 0.50.
    if (starFlyingSpeed >= 0.5f - 1e-4f) starFlyingSpeed = 0.3f;
  }
}

// The handle is taken by value because the routine outlives the loop variable it was started with,
// and it is tested after the wait because the star may be gone by then.
engine::Routine GameManager::DelayStarDisable(ObjectRef star) {
  co_await engine::WaitRealSeconds(starFlyingSpeed);
  if (star) star->SetActive(false);
}
