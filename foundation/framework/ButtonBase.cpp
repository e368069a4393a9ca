/*
 * Connects the button on the same object to the virtual OnClick, whose base version plays the
 * click sound if an audio manager exists.
 */
#include "foundation/framework/ButtonBase.h"

#include "engine/ui/selectable.h"
#include "foundation/data/AudioManager.h"

void ButtonBase::Initialize() {
  auto* button = GetComponent<engine::ui::Button>();
  if (!button) return;
  click_ = button->onClick.AddListener([this] { OnClick(); });  // set up twice, still one listener
}

void ButtonBase::OnClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("ClickSound", 1);
}
