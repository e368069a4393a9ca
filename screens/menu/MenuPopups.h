#pragma once
// The menu's popups whose own screens come later, in the smallest form the road
// needs: each shows a title and a message and closes by its button.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "screens/menu/RatePopup.h"
#include "screens/menu/SkinShop.h"

// Settings: music, sound and language come with their own work; for now it closes.
class SettingPopup : public BasePopup {
 public:
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Button* giftCodeBtn = nullptr;
  engine::ui::Text* message = nullptr;
  void onCreatePopup() override;
  // Opens the gift-code entry and closes the settings.
  void GiftCode();
};

namespace menu_popups {
// The templates of the popups above, the pause and the energy popup.
void RegisterTemplates();
}  // namespace menu_popups
