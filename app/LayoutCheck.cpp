/*
 * Finds the shown popup or screen, works out which part of it the player sees and what role its
 * parts have, and passes that to the engine's layout check. Popups are searched before the current
 * screen, as they lie over it. The root may then be narrowed to a panel covering the rest, while
 * the report keeps the name of the screen. The rules must be complete before CheckLayout runs,
 * since it reads them.
 */
#include "app/LayoutCheck.h"

#include <fmt/format.h>

#include "engine/gfx/image.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/screen.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/ScreenManager.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/MainScreen.h"

using engine::GameObject;

namespace app {
namespace {

// Looks at direct children and returns the first of that name; a null parent gives null.
const GameObject* Child(const GameObject* go, const char* name) {
  for (int i = 0; go && i < go->childCount(); ++i)
    if (go->child(i)->name() == name) return go->child(i);
  return nullptr;
}

}  // namespace

LayoutReport CheckShownLayout(const std::string& name,
                              const std::function<bool(const engine::gfx::Picture&)>& drawable) {
  LayoutReport report;
  const GameObject* root = nullptr;
  // The walk runs from the back of the list, where the top popup is, and stops at the first active
  // match.
  if (PopupManager* m = PopupManager::Existing())
    for (auto it = m->popupStacks.rbegin(); it != m->popupStacks.rend() && !root; ++it)
      if (*it && (*it)->gameObject()->activeInHierarchy() && (name.empty() || (*it)->name() == name)) {
        root = (*it)->gameObject();
        report.name = (*it)->name();
      }
  if (!root)
    if (ScreenManager* m = ScreenManager::Existing(); m && m->currentScreen)
      if (BaseScreen* s = m->currentScreen.get();
          s->gameObject()->activeInHierarchy() && (name.empty() || s->name() == name)) {
        root = s->gameObject();
        report.name = s->name();
      }
  // `shown` is still false here, which is how the caller tells "not there" from "no faults".
  if (!root) return report;
  report.shown = true;

  engine::ui::LayoutRules rules;
  rules.screen = {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  // The lobby lies over the match's HUD until the match starts.
  if (UIInGame* hud = UIInGame::CheckInstance(); hud && hud->gameObject() == root && hud->loadingScr &&
                                                 hud->loadingScr->gameObject()->activeInHierarchy())
    root = hud->loadingScr->gameObject();
  // Compared with root, so that a popup lying over the menu is not checked by the menu's rules.
  if (MainScreen* menu = MainScreen::CheckInstance(); menu && menu->gameObject() == root) {
    // Looked up before root is narrowed below: the bar is a child of the menu, not of the level
    // book.
    if (const GameObject* bar = Child(root, "BottomMainCtrl")) rules.bars.push_back(bar);
    // The level book and the mode chooser lie over the home page, which waits under
    // them as a screen waits under a popup: they are what is shown.
    if (menu->selectLevel && menu->selectLevel->activeInHierarchy()) {
      root = menu->selectLevel;
    } else if (menu->btnGroup && menu->btnGroup->activeInHierarchy()) {
      root = menu->btnGroup;
    } else {
      for (GameObject* tab : menu->tabs)
        if (tab) rules.pages.push_back(tab);
      rules.selectedPage = menu->GetTabs(menu->currTab);
      for (const char* part : {"Background", "TopBar", "BottomMainCtrl"})
        if (const GameObject* p = Child(root, part)) rules.shared.push_back(p);
    }
  }
  // An empty answer means no fault. The lambda holds `drawable` by reference, which is enough
  // because the rules do not outlive this call.
  rules.pictureFault = [&drawable](std::string_view sprite) -> std::string {
    const engine::gfx::Picture* row = engine::gfx::Pictures().Find(sprite);
    if (!row) {
      // A downloaded picture needs no row.
      if (engine::gfx::PictureOf(engine::gfx::InternSprite(sprite))) return {};
      return fmt::format("shows \"{}\", which has no row in pictures.json", sprite);
    }
    if (drawable && !drawable(*row))
      return fmt::format("shows \"{}\", whose characters the emoji font cannot draw", sprite);
    return {};
  };
  for (const auto& f : engine::ui::CheckLayout(*root, rules))
    report.faults.push_back(fmt::format("{}: {}: {}", report.name, f.object, f.what));
  return report;
}

}  // namespace app
