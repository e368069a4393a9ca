/*
 * Puts pictures on the home page's buttons in one pass. Apply first walks the menu's popup button
 * list and matches each button's object name against a table, then sets icons on the buttons held
 * in fixed MainScreen fields. Entries that aren't stored as buttons go through ButtonOf to find
 * their Button component.
 */
#include "screens/menu/MenuIcons.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/ui/selectable.h"
#include "foundation/framework/ButtonLook.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/PopupButtons.h"

using engine::ui::Button;

namespace menu_icons {
namespace {

// Each popup button of the home page by its name, and its picture.
constexpr std::array<std::pair<std::string_view, const char*>, 10> kPopupIcons = {{
    {"dailyGiftBtn", "icon_daily"},
    {"missionBtn", "icon_missions"},
    {"questBtn", "icon_quests"},
    {"spinBtn", "icon_spin"},
    {"bestSellerBtn", "icon_best"},
    {"ticketBtn", "icon_ticket"},
    {"earnEnergyBtn", "icon_energy"},
    {"earnGemPopupBtn", "icon_gem"},
    {"gemPopupBtn", "icon_gem_offer"},
    {"boosterPopupBtn", "icon_booster"},
}};

// Both overloads turn a null owner, or one without a Button, into null, which is passed on to
// SetIcon.
Button* ButtonOf(engine::Component* c) { return c ? c->GetComponent<Button>() : nullptr; }
Button* ButtonOf(engine::GameObject* go) { return go ? go->GetComponent<Button>() : nullptr; }

}  // namespace

void Apply(MainScreen& menu) {
  for (ShowPopupBtn* b : menu.listShowPopupBtn) {
    if (!b) continue;
    // A button whose name isn't in the table gets no icon here, so renaming one means changing its
    // table entry too.
    for (const auto& [name, icon] : kPopupIcons)
      if (b->gameObject()->name() == name) button_look::SetIcon(ButtonOf(b), icon);
  }
  button_look::SetIcon(menu.fightBtn, "icon_fight");
  button_look::SetIcon(menu.playBtn, "icon_resume");
  button_look::SetIcon(ButtonOf(menu.earnGemBtn), "icon_ads");
  button_look::SetIcon(menu.openFanpageBtn, "icon_fanpage");
  button_look::SetIcon(menu.settingBtn, "icon_setting");
  button_look::SetIcon(menu.removeAdsBtn, "icon_noads");
  button_look::SetIcon(ButtonOf(menu.starterPack), "icon_starter");
  button_look::SetIcon(ButtonOf(menu.skinButtonPack), "icon_skinpack");
}

}  // namespace menu_icons
