/*
 * Pays for a merge and flies stars to the score icon. AwardMerge raises the combo count and works
 * out starOffset; LaunchStars reads both to make hidden stars, and DelaySpawnStar later shows them
 * and sends them off. Awarding therefore has to come before launching.
 */
#include "game/core/Scoring.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/WorldSpaceToUI.h"

using engine::ObjectRef;
using engine::SceneObject;

namespace {
constexpr float kStarSize = 68.f;
constexpr float kStarSlotStep = 0.278574f;
constexpr float kStarSlotStepRight = 0.328574f;
}  // namespace

void Scoring::AwardMerge(GameManager& gm, const SceneObject& middle) {
  // The count is raised before it is used: the first merge of a chain pays 10, the second 10 + 20
  // = 30, the third 10 + 30 = 40.
  const int k = gm.comboCounter;
  gm.comboCounter = k + 1;
  gm.collectedPoint += 10;
  SoundManager* sound = SoundManager::instance.Get();
  if (gm.comboCounter >= 2) {
    gm.collectedPoint += 10 * gm.comboCounter;
    if (gm.comboBarController && gm.comboBarController->filledComboBar)
      gm.comboBarController->filledComboBar->SetFillAmount(1.f);
    if (sound) {
      sound->PlaySound(SoundClip::ComboFirst);
      sound->PlaySound(SoundClip::ComboSecond);
    }
  } else if (sound) {
    sound->PlaySound(SoundClip::Merge);
  }
  if (gm.inGamePoint) gm.inGamePoint->SetText(engine::Format("{0:00}", gm.collectedPoint));

  // The highest bar slot standing exactly on the middle object decides the offset.
  const glm::vec3 at = middle.Position();
  // There is no break, so the last match wins; after the slide the outer objects can share the
  // middle one's position. Slot 2 gives (2 - 1) * 0.278574, slot 4 gives 3 * 0.328574 = 0.985722.
  // With no match the previous offset stays.
  for (size_t i = 0; i < gm.tileBar.size(); ++i) {
    const SceneObject* o = gm.tileBar[i].Get();
    if (!o || o->Position() != at) continue;
    const float step = i >= 3 ? kStarSlotStepRight : kStarSlotStep;
    starOffset = (static_cast<float>(i) - 1.f) * step;
  }
}

void Scoring::LaunchStars(GameManager& gm, const ObjectRef& point) {
  if (!point || !gm.starPoint || !gm.parentUI) return;
  engine::Scene& scene = gm.GetScene();
  WorldSpaceToUI* pin = gm.starPoint->GetComponent<WorldSpaceToUI>();
  const glm::vec3 from = point->Position();
  for (int n = 0; n < gm.comboCounter; ++n) {
    SceneObject& star = scene.CreateObject("Star");
    star.AddComponent<engine::UIRect>().size = glm::vec2(kStarSize, kStarSize);
    auto& image = star.AddComponent<engine::Image>(gm.starIcon);
    image.colour = glm::vec4(1.f, 0.85f, 0.25f, 1.f);
    image.raycastTarget = false;  // a star in flight never takes a tap meant for the level
    // Stays hidden until DelaySpawnStar switches it on.
    star.SetActive(false);
    gm.starImage = star.Handle();
    listStar.push_back(star.Handle());
    // Set before starPoint is copied below, so each copy is made from a template that names its
    // own star.
    if (pin) pin->starPic = star.GetRef<engine::Image>();
    star.SetParent(gm.parentUI.Get(), false);
    scene.Copy(*gm.starPoint, glm::vec3(from.x - 0.641426f + starOffset, from.y - 3.18f, 0.f),
               glm::quat(1.f, 0.f, 0.f, 0.f));
  }
}

engine::Routine Scoring::DelaySpawnStar(GameManager& gm) {
  co_await engine::WaitRealSeconds(0.1f);
  starFlyingSpeed = 0.3f;
  for (size_t i = 0; i < listStar.size(); ++i) {
    const ObjectRef star = listStar[i];
    if (!star) continue;
    star->SetActive(true);
    if (gm.starEnd)
      gm.GetEngine().Tweens().MoveTo(star, gm.starEnd->Object().Position(), starFlyingSpeed, engine::Clock::Scaled);
    // Started before the step below, because DelayStarDisable reads the flight time from the
    // shared member instead of taking it as an argument.
    gm.StartRoutine(gm.DelayStarDisable(star));
    starFlyingSpeed += 0.02f;
    // Ten flight times in the cycle, 0.30 to 0.48: the tolerance keeps float sums from adding 0.50.
    if (starFlyingSpeed >= 0.5f - 1e-4f) starFlyingSpeed = 0.3f;
  }
}

engine::Routine Scoring::DelayStarDisable(ObjectRef star) {
  co_await engine::WaitRealSeconds(starFlyingSpeed);
  if (star) star->SetActive(false);
}
