#include "screens/hud/PausePopup.h"

#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"

void PausePopup::onCreatePopup() {
  if (closeBtn)
    closeBtn->onClick.AddListener([this] {
      AudioManager::Play("ClickSound");
      OnCloseClick();
    });
}

void PausePopup::onShowPopup() { engine::Time::setTimeScale(0); }

void PausePopup::onHidePopup() { engine::Time::setTimeScale(1); }
