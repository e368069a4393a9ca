#pragma once
// The menu's shop: the shop and booster tabs, the offer entries, the badges and the
// shop's popups, built into the menu's layout.
#include "engine/core/object.h"

class MainScreen;

namespace shop_menu {
// The shop tab (0) and the booster tab (3).
void BuildShopTab(MainScreen& menu, engine::GameObject& tab);
void BuildBoosterTab(MainScreen& menu, engine::GameObject& tab);
// The home page's shop entries: popup buttons, offer entries and badges.
void BuildHomeEntries(MainScreen& menu, engine::GameObject& home);
// The shop's popup templates, the tutorial's, and what the shop asks of the menu.
void Install();
}  // namespace shop_menu
