#include "app/boot.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/services/simulated_services.h"
#include "engine/ui/ui_system.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "app/UiDemo.h"
#include "screens/hud/MatchScreens.h"
#include "sdk/config/TavrikSDK.h"
#include "app/Simulation.h"

#include <iostream>

namespace app {

namespace {
// The simulated outside services' settings (the remote document's URL among them).
void InstallServiceSettings() {
  auto j = engine::Resources::LoadJson("sdk/analytics_service");
  if (!j) return;
  try {
    engine::InstallSimulatedAnalytics(engine::SimulatedAnalyticsScript::FromJson(*j));
  } catch (const std::exception& e) {
    engine::Log::Error("game: sdk/analytics_service: {}; the services' defaults are used", e.what());
  }
}
}  // namespace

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
  InstallServiceSettings();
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
  // The start-up screens and menus are not there yet: the game goes straight into the
  // player's Survivor level, and from each result into the next match.
  engine::Log::Info("game: started, assets from {}", engine::Resources::Root());
  match_runner::StartHeadlessMatch(GameEnum::GameMode::Survivor, GameRes::GetLevel(Level_type::Normal), true);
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
