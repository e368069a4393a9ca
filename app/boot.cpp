#include "app/boot.h"

#include <nlohmann/json.hpp>

#include "engine/services/simulated_store.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/services/simulated_services.h"
#include "engine/ui/ui_system.h"
#include "engine/services/ad_view_drawing.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/FrameworkTemplates.h"
#include "meta/missions/MissionController.h"
#include "meta/quests/QuestManager.h"
#include "app/UiDemo.h"
#include "gameplay/match/MatchAssets.h"
#include "screens/hud/MatchScreens.h"
#include "sdk/config/TavrikSDK.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/net/OtherGames.h"
#include "app/Simulation.h"
#include "screens/startup/GameRoad.h"

#include <iostream>

namespace app {
namespace {

// Stands in for the splash on the demo menu: once the ads have started, the loading
// overlay is made (a return to the app shows it) and the "main" banner with its cover.
engine::Task DemoAds() {
  co_await engine::WaitUntil([] { return AdsManager::IsInitialized.has_value(); });
  DataSdkManager::PreloadPrefabResources();
  AdsManager::IsCanShowBackOpenAd = true;
  AdsManager::ShowBanner("main");
}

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

namespace {

// A broken designer file (a table, a map, an item template, a clip) stops the game
// here, with the file and field named, instead of playing a wrong match. 0 or 3.
int LoadGameData() {
  try {
    DataManager::LoadAll();
    // The meta tables are read later, by their features: a broken one stops the start
    // here instead of turning its feature off.
    QuestManager::CheckTable();
    MissionController::CheckSeed();
  } catch (const engine::DataError& e) {
    engine::Log::Error("game: the game data is broken: {}", e.what());
    return 3;
  }
  if (!match_assets::RegisterTemplates()) {
    engine::Log::Error("game: the game data is broken: the match assets above");
    return 3;
  }
  return 0;
}

}  // namespace

int Boot(const Options& opt) {
  if (int rc = LoadGameData()) return rc;
  engine::ui::Install();
  RegisterFrameworkTemplates();
  // A match alone or the demo has no road screens; only the road below turns them on.
  match_screens::Reset();
  match_screens::InstallHud();
  InstallServiceSettings();
  // The SDK's managers keep themselves across every scene load from here on.
  TavrikSDK::Build();
  // The window shows the simulated network's banners and MRECs where a phone shows the
  // real ones, on every screen that asks for them.
  if (!opt.headless) engine::RegisterAdViewProducer();
  if (opt.match) {
    match_runner::StartHeadlessMatch(opt.match->mode, opt.match->level);
    return 0;
  }
  if (opt.uiDemo) {
    engine::SceneManager::LoadScene(RegisterUiDemoScene());
    // The cross-promotion icon sits on the demo menu until the main menu exists.
    auto* canvas = engine::ui::CreateCanvas("OtherGamesCanvas", nullptr, 10);
    engine::DontDestroyOnLoad(canvas->gameObject());
    auto* rect = OtherGames::Create(canvas->gameObject())->GetComponent<engine::ui::RectTransform>();
    rect->setAnchors({1, 1}, {1, 1});
    rect->setAnchoredPosition({-150, -200});
    engine::Tasks::Start(DemoAds());
    return 0;
  }
  // The splash, then the menu: the road a player walks every time they play.
  engine::Log::Info("game: started, assets from {}", engine::Resources::Root());
  // In the window a purchase opens the store's sheet, so a person can buy or cancel.
  engine::SimulatedStore::Get().SetSheet(!opt.headless);
  engine::SceneManager::LoadScene(RegisterGameRoad());
  return 0;
}

int Simulate(const Options& opt) {
  if (int rc = LoadGameData()) return rc;
  simulation::SimOptions request;
  request.mode = opt.simulate->mode;
  request.level = opt.simulate->level;
  request.seed = opt.seed.value_or(1);
  request.speedReport = opt.speedReport;
  return simulation::RunSimulation(request, std::cout);
}

int Shutdown(const Options& opt) {
  // A --match run whose match cannot load fails the run. The road's matches start from
  // the lobby, which has no such runner.
  if (opt.match && match_runner::HeadlessMatchFailed()) return 1;
  return 0;
}

}  // namespace app
