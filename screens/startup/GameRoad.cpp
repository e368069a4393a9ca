/*
 * Registers the framework's templates, the main and splash scenes, and the templates of the
 * screens and popups in one pass, then returns the splash scene's name as the place to start.
 */
#include "screens/startup/GameRoad.h"

#include "engine/core/scene.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "gameplay/match/MatchAssets.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/rewards/RewardPopup.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/MenuPopups.h"
#include "screens/results/ResultScreens.h"
#include "screens/startup/SplashManager.h"

const char* RegisterGameRoad() {
  RegisterFrameworkTemplates();
  match_assets::RegisterMainScene();
  // Gives the splash the same constant that names the main scene, so the two cannot drift apart.
  SplashManager::mainScene = match_assets::kMainScene;
  SplashManager::RegisterScene();
  MainScreen::Install();
  UIInGame::Install();
  result_screens::Install();
  menu_popups::RegisterTemplates();
  RewardPopup::RegisterTemplate();
  match_screens::UseRoadScreens(true);
  return SplashManager::kScene;
}
