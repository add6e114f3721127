/*
 * Drains the combo bar and ends the chain once it is empty. GameManager::AwardMerge raises
 * comboCounter and refills the bar from a count of 2; OnFrame lowers the fill and sets the counter
 * back to 0.
 */
#include "game/hud/ComboBarController.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"

void ComboBarController::OnStart() {
  if (filledComboBar) filledComboBar->SetFillAmount(0.f);
}

void ComboBarController::OnFrame() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !filledComboBar) return;
  if (gm->comboCounter > 1) {
    if (comboText) {
      comboText->Object().SetActive(true);
      comboText->SetText(engine::Format("组合 x{0:0}", gm->comboCounter));
    }
    if (gm->comboAnim) gm->comboAnim->SetBool("hit", true);
    // At speed 2, a frame of 0.02 s takes 0.01 off the fill; zero or less empties the bar in one
    // frame.
    const float drain = speed > 0.f ? GetEngine().GetTime().Delta(engine::Clock::Scaled) / speed : 1.f;
    filledComboBar->SetFillAmount(filledComboBar->FillAmount() - drain);
  }
  // The fill clamps at exactly 0, which is what ends the chain.
  if (filledComboBar->FillAmount() == 0.f && gm->comboCounter >= 2) {
    if (gm->comboAnim) gm->comboAnim->SetBool("hit", false);
    gm->comboCounter = 0;
    if (comboText) comboText->Object().SetActive(false);
  }
}
