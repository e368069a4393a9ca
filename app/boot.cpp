#include "app/boot.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_system.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "app/UiDemo.h"
#include "screens/hud/MatchScreens.h"
#include "sdk/config/TavrikSDK.h"
#include "app/Simulation.h"
#include "screens/startup/GameRoad.h"

#include <iostream>

namespace app {

int Boot(const Options& opt) {
  // A broken designer table stops the game here, with the file and field named,
  // instead of failing in the middle of a match.
  try {
    DataManager::LoadAll();
  } catch (const engine::DataError& e) {
    engine::Log::Error("game: the game data is broken: {}", e.what());
    return 3;
  }
  engine::ui::Install();
  RegisterFrameworkTemplates();
  match_screens::InstallHud();
  // The SDK's managers keep themselves across every scene load from here on.
  TavrikSDK::Build();
  if (opt.match) {
    match_runner::StartHeadlessMatch(opt.match->mode, opt.match->level);
    return 0;
  }
  if (opt.uiDemo) {
    engine::SceneManager::LoadScene(RegisterUiDemoScene());
    return 0;
  }
  // The splash, then the menu: the road a player walks every time they play.
  engine::Log::Info("game: started, assets from {}", engine::Resources::Root());
  engine::SceneManager::LoadScene(RegisterGameRoad());
  return 0;
}

int Simulate(const Options& opt) {
  try {
    DataManager::LoadAll();
  } catch (const engine::DataError& e) {
    engine::Log::Error("game: the game data is broken: {}", e.what());
    return 3;
  }
  simulation::SimOptions request;
  request.mode = opt.simulate->mode;
  request.level = opt.simulate->level;
  request.seed = opt.seed.value_or(1);
  request.speedReport = opt.speedReport;
  return simulation::RunSimulation(request, std::cout);
}

int Shutdown(const Options& opt) {
  if (opt.match && match_runner::HeadlessMatchFailed()) return 1;
  return 0;
}

}  // namespace app
