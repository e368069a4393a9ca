#pragma once
#include "foundation/data/PlayerPrefsUtil.h"
// The road of a new player from the splash to the main menu, on the simulated clock of
// a fresh world, with the day's gift that waits there put aside (the menu tutorial that
// its first close would start counts as done).
#include "app/boot.h"
#include "engine/core/world.h"
#include "foundation/framework/PopupManager.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/MainScreen.h"
#include "screens/startup/SplashManager.h"

namespace menu_road {

// Null when the road never reached the menu.
inline MainScreen* ToTheMenu(const app::Options& opt = {}) {
  if (app::Boot(opt) != 0) return nullptr;
  PlayerPrefsUtil::SetCheckTutMain(1);
  MainScreen* menu = nullptr;
  for (int frame = 0; frame < 3000 && !menu; ++frame) {
    engine::World::Get().StepFrame(1.0f / 30);
    MainScreen* m = MainScreen::CheckInstance();
    if (m && m->gameObject()->activeInHierarchy() && !engine::World::Get().FindObjectOfType<SplashManager>()) menu = m;
  }
  if (menu && PopupManager::Instance()) PopupManager::Instance()->ForceHideAll();
  return menu;
}

// From the menu into a survival night's lobby over the match screen: its HUD, or null
// when the lobby never came.
inline UIInGame* ToTheLobby(MainScreen& menu) {
  menu.OpenBook();
  menu.PlaySurvivor();
  auto& world = engine::World::Get();
  if (!world.StepUntil([] { return UIInGame::CheckInstance() && UIInGame::CheckInstance()->loadingScr; }, 10,
                       1.0f / 30))
    return nullptr;
  world.StepFrames(10, 1.0f / 30);
  return UIInGame::CheckInstance();
}

// From the lobby into the match: ready, the loading over, a second of play; false when
// the loading never ended.
inline bool IntoTheMatch(UIInGame& hud) {
  auto& world = engine::World::Get();
  PopupManager::Instance()->ForceHideAll();  // a skin trial the lobby may offer
  hud.loadingScr->StartLoad();
  if (!world.StepUntil([&] { return !hud.loadingScr->gameObject()->activeInHierarchy(); }, 20, 1.0f / 30))
    return false;
  world.StepFrames(30, 1.0f / 30);
  PopupManager::Instance()->ForceHideAll();
  return true;
}

}  // namespace menu_road
