#pragma once
// The menu's popups whose own screens come later, in the smallest form the road
// needs: each shows a title and a message and closes by its button.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/BasePopup.h"
#include "screens/menu/SkinShop.h"

// The rating prompt after a win taken home. Closing it without rating puts the next
// prompt five levels on and counts the prompt.
class RatePopup : public BasePopup {
 public:
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Text* message = nullptr;
  void onCreatePopup() override;
  // Whether the prompt is due after a win at `currLevel` (it may read the remote
  // configuration for the first level).
  static bool IsDue(int currLevel);
};

namespace menu_popups {
// The templates of the popups above, the settings, the notice and the pause.
void RegisterTemplates();
}  // namespace menu_popups
