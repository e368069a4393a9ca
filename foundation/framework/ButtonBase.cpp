#include "foundation/framework/ButtonBase.h"

#include "engine/ui/selectable.h"
#include "foundation/data/AudioManager.h"

void ButtonBase::Initialize() {
  auto* button = GetComponent<engine::ui::Button>();
  if (!button) return;
  button->onClick.RemoveListener(handle_);  // set up twice, still one listener
  handle_ = button->onClick.AddListener([this] { OnClick(); });
}

void ButtonBase::OnClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("ClickSound", 1);
}
