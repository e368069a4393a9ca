#pragma once
// The menu's popup templates registered in one place: settings, notice, rating and pause.
#include "screens/menu/RatePopup.h"
#include "screens/menu/SettingPopup.h"
#include "screens/menu/SkinShop.h"

namespace menu_popups {
void RegisterTemplates();
}  // namespace menu_popups
