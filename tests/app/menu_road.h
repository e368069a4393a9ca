#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/data/PlayerPrefsUtil.h"
// The road of a new player from the splash to the main menu, on the simulated clock of
// a fresh world, with the day's gift that waits there put aside (the menu tutorial that
// its first close would start counts as done).
#include "app/boot.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/window/window.h"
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

// A hidden window of w x h and, on the seeded road, the menu in it; null when the road
// never got there (and `window` null when no window opened).
inline MainScreen* ToTheMenuInAWindow(int w, int h, std::unique_ptr<engine::window::Window>& window) {
  engine::window::WindowOptions o;
  o.width = w;
  o.height = h;
  o.hidden = true;
  window = engine::window::Window::Open(o);
  if (!window) return nullptr;
  engine::Random::Seed(1);
  app::Options opt;
  opt.windowWidth = w;
  opt.windowHeight = h;
  return ToTheMenu(opt);
}

// The end of a window run: the window closed, the world and the preferences emptied,
// the screenshots' folder removed (kept with KEEP_SHOTS).
inline void EndWindowRun(std::unique_ptr<engine::window::Window>& window, const std::string& shots) {
  window.reset();
  engine::World::Get().Reset();
  engine::PlayerPrefs::DeleteAll();
  if (!std::getenv("KEEP_SHOTS")) std::filesystem::remove_all(shots);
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
