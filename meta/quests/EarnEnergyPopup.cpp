/*
 * Wires the popup's close button to a click sound and OnCloseClick.
 */
#include "meta/quests/EarnEnergyPopup.h"

#include "foundation/data/AudioManager.h"

void EarnEnergyPopup::onCreatePopup() {
  if (closeBtn)
    closeBtn->onClick.AddListener([this] {
      AudioManager::Play("ClickSound");
      OnCloseClick();
    });
}
