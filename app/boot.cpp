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
#include "foundation/framework/UiDemo.h"
#include "sdk/config/TavrikSDK.h"
#include "gameplay/match/Simulation.h"

#include <iostream>

namespace app {

bool ParseExtraOption(const std::string& arg, const NextValue& next, Options& opt) {
  if (arg == "--ui-demo") {
    opt.uiDemo = true;
    return true;
  }
  if (arg == "--match") {
    auto v = next("--match");
    if (!v) return false;
    opt.match = match_runner::ParseMatchSpec(*v);
    return opt.match.has_value();
  }
  if (arg == "--simulate") {
    auto v = next("--simulate");
    if (!v) return false;
    opt.simulate = match_runner::ParseMatchSpec(*v);
    opt.headless = true;
    return opt.simulate.has_value();
  }
  if (arg == "--speed-report") {
    opt.speedReport = true;
    return true;
  }
  if (arg == "--screenshot") {
    auto v = next("--screenshot");
    if (!v) return false;
    opt.screenshot = *v;
    opt.headless = false;
    return true;
  }
  return false;
}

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
  simulation::SimSpec spec;
  spec.mode = opt.simulate->mode;
  spec.level = opt.simulate->level;
  spec.seed = opt.seed.value_or(1);
  spec.speedReport = opt.speedReport;
  return simulation::RunSimulation(spec, std::cout);
}

int Shutdown(const Options& opt) {
  if (opt.match && match_runner::HeadlessMatchFailed()) return 1;
  return 0;
}

}  // namespace app
