/*
 * Ties the set's active flag to this component's enabling and disabling, skipping an empty
 * reference.
 */
#include "game/screens/HowToStage.h"

#include "engine/core/SceneObject.h"

void HowToStage::OnEnable() {
  if (stage) stage->SetActive(true);
}

void HowToStage::OnDisable() {
  if (stage) stage->SetActive(false);
}
