/*
 * Registers four popup templates by handing over to each popup's own registration, so callers need
 * just one call.
 */
#include "screens/menu/MenuPopups.h"

#include "screens/hud/PausePopup.h"
#include "screens/menu/PopupNoti.h"
#include "screens/menu/RatePopup.h"
#include "screens/menu/SettingPopup.h"

namespace menu_popups {

void RegisterTemplates() {
  SettingPopup::RegisterTemplate();
  PopupNoti::RegisterTemplate();
  rate_popup::RegisterTemplate();
  PausePopup::RegisterTemplate();
}

}  // namespace menu_popups
