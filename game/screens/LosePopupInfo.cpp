/*
 * Rewrites the popup's title, balance and button colour on enable and on each frame, so changed
 * gold shows without a notification; a missing reference skips its own part.
 */
#include "game/screens/LosePopupInfo.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/screens/MenuManager.h"

void LosePopupInfo::Refresh() {
  if (titleText && GameManager::instance)
    titleText->SetText(GameManager::instance->LostToTime() ? kTimeUp : kOutOfRoom);
  const MenuManager* menu = MenuManager::instance.Get();
  if (!menu) return;
  if (balanceText) balanceText->SetText("You have " + std::to_string(menu->goldCoin));
  // Exactly 100 gold is enough, as in ContinueButtonPay; 99 dims the button.
  if (payButton) payButton->colour = menu->goldCoin >= MenuManager::kContinuePrice ? payColour : shortColour;
}
