#pragma once
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/services/ad_mediation_client.h"
#include "engine/services/simulated_ad_network.h"
#include "engine/ui/ui.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/PopupManager.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/match/MatchRecords.h"
#include "screens/hud/BuildItemsPopup.h"
#include "screens/hud/UpgradeItemsPopup.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/config/TavrikSDK.h"
#include "gameplay/match_fixture.h"

// A Survivor match with the player in the bed of room 0 and the UI's pointer wired.
class PopupsTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    engine::Screen::ResetForTests();
    engine::ui::EventSystem::Reset();
    engine::ui::Install();
    ASSERT_TRUE(Load(GameEnum::GameMode::Survivor, 3));
    StepSeconds(4);  // past the camera intro
    home = ClaimWithFunds(0, 0, 0);
    gc->SetNullItemBonus();  // the box would sit in front of the tiles
    // Every tutorial step done unless a test says otherwise.
    for (const char* key : {"check_done_tut", "check_tut_build_solar", "check_tut_build_repair", "check_tut_build_bts"})
      records::SetInt(key, 1);
  }

  void TearDown() override {
    goldSub_.Disconnect();
    MatchTest::TearDown();
    engine::AdMediationClient::Install(nullptr);
    engine::Application::ResetForTests();
  }

  // The SDK as the game boots it, on a simulated network whose ads close after a second.
  void StartAds() {
    engine::SimulatedAdNetworkScript script;
    script.defaults.closeAfter = 1.0;
    script.defaults.loadLatency = 0.2;
    network = std::make_shared<engine::SimulatedAdNetwork>(script);
    engine::AdMediationClient::Install(network);
    analytics_spy::Remove();
    TavrikSDK::Build();
    ASSERT_TRUE(engine::World::Get().StepUntil([] { return AdsManager::IsInitialized.has_value(); }, 20, kDt));
    ASSERT_TRUE(*AdsManager::IsInitialized);
  }
  bool RewardedReady() {
    auto unit = AdsManager::GetRewardedByName("");
    if (!unit) return false;
    AdsManager::LoadRewarded("");
    return engine::World::Get().StepUntil([&] { return unit->IsReadyToShow(); }, 5, kDt);
  }

  // Every change of the gold total from here on (the bed keeps paying meanwhile).
  void WatchGold() {
    goldSub_ = GameController::OnAddCoin.Connect([this](int total) { goldChanges.push_back(total - gc->coinTotal); });
  }
  int GoldSpent() const {
    int spent = 0;
    for (int d : goldChanges)
      if (d < 0) spent -= d;
    return spent;
  }

  void SetTotals(int coin, int energy) {
    gc->AddCoin(coin - gc->coinTotal);
    gc->AddDiamond(energy - gc->diamondTotal);
  }

  BuildItemsPopup* OpenBuild(Tile* t) {
    gc->SelectTile(t);
    t->ShowOption();
    return BuildItemsPopup::Get();
  }
  Tile* TileOf(BaseItem* item) {
    for (Tile* t : home->listTile)
      if (t->GetHoldItem() == item) return t;
    return nullptr;
  }
  UpgradeItemsPopup* OpenUpgrade(BaseItem* item) {
    Tile* t = TileOf(item);
    if (!t) return nullptr;
    gc->SelectTile(t);
    t->ShowOption();
    return UpgradeItemsPopup::Get();
  }

  // A press and release of the real pointer on a UI element, as a finger does.
  void Press(engine::GameObject* go, int framesLater = 1) {
    engine::Vec2 p = go->GetComponent<engine::ui::RectTransform>()->WorldCenter();
    int64_t f = engine::Time::frameCount();
    engine::Input::Script().At(f + framesLater).PointerDown(p).At(f + framesLater + 1).PointerUp(p);
    Step(framesLater + 2);
  }
  void PressTile(Tile* t) {
    engine::Physics2D::SyncTransforms();
    engine::Vec3 s = gc->cameraCtr->mainCam->WorldToScreenPoint(t->transform().position());
    int64_t f = engine::Time::frameCount();
    engine::Input::Script().At(f + 1).PointerDown({s.x, s.y}).At(f + 2).PointerUp({s.x, s.y});
    Step(3);
  }

  static bool Active(engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static bool Active(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

  HomeCtr* home = nullptr;
  std::shared_ptr<engine::SimulatedAdNetwork> network;
  std::vector<int> goldChanges;

 private:
  engine::Connection goldSub_;
};
