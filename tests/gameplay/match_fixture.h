#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/tween/tween.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/actors/BotAI.h"
#include "gameplay/actors/Contact2D.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Items.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchAssets.h"
#include "gameplay/match/MatchStart.h"
#include "gameplay/match/MatchServices.h"
#include "support/analytics_spy.h"
#include "support/hud_spy.h"

// A main scene with a fixed frame delta and a seed; matches are loaded through the
// controller as the lobby does.
class MatchTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.1f;

  void SetUp() override { StartWorld(); }
  void TearDown() override { EndWorld(); }
  // A fresh world and records within a test: only what the test sets next is shared.
  void Restart() {
    EndWorld();
    StartWorld();
  }

  void StartWorld() {
    engine::World::Get().Reset();
    engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
    engine::PlayerPrefs::DeleteAll();
    engine::Random::Seed(7);
    engine::Audio::UseRecorder();
    hud_spy::Reset();
    MatchAds::requested.clear();
    errorSink = engine::Log::Listen([this](engine::LogLevel l, std::string_view m) {
      if (l >= engine::LogLevel::Error) errors.emplace_back(m);
    });
    analytics_spy::Build();
    match_assets::RegisterMainScene();
    InstallScreens();
    engine::SceneManager::LoadScene(match_assets::kMainScene);
    Step(1);
    gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    ASSERT_EQ(gc->gameState, GameEnum::GameState::Menu);
  }

  void EndWorld() {
    errorSink.Disconnect();
    engine::World::Get().Reset();
    engine::PlayerPrefs::DeleteAll();
    hud_spy::ResetBehind();
  }

  // Before the main scene loads: a fixture that plays with the road's screens registers them here.
  virtual void InstallScreens() {}

  static void Step(int frames = 1) { engine::World::Get().StepFrames(frames, kDt); }
  // Rounds to the nearest frame: 0.8 s gives 8 steps, and the added half keeps a quotient such as
  // 2.9999 from being cut to 2.
  static void StepSeconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }

  // The lobby's part: the screen prepares the level, then the load runs to its end.
  bool Load(GameEnum::GameMode mode, int level) {
    gc->SetMode(mode);
    gc->SetLevel(level);
    match_start::ShowMatchScreen();
    auto task = engine::Tasks::Start(gc->LoadGame(), gc);
    for (int i = 0; i < 20 && task->Running(); ++i) Step();
    return !task->Running() && gc->lastLoadOk();
  }

  HomeCtr* Room(int id) { return gc->GetHomeCtr(id); }
  PlayerMovement* Player() { return gc->playerMovement; }

  // Puts the player on a room's bed; the bed's trigger notices it at the next step.
  void PutPlayerOnBed(int room) {
    Player()->transform().setPosition(Room(room)->GetBedPos()->position());
    Step();
  }

  // Claims a room for the player and gives it gold and energy to spend.
  HomeCtr* ClaimWithFunds(int room, int gold, int energy) {
    PutPlayerOnBed(room);
    gc->AddCoin(gold);
    gc->AddDiamond(energy);
    return Room(room);
  }

  Tile* FirstEmpty(HomeCtr* h) { return h->listTileEmpty.empty() ? nullptr : h->listTileEmpty.front(); }

  template <typename T = BaseItem>
  T* Build(HomeCtr* h, GameEnum::TileState kind, int gold = 0, int energy = 0) {
    Tile* t = FirstEmpty(h);
    if (!t) return nullptr;
    gc->SelectTile(t);
    gc->BuildItem(kind, gold, energy);
    gc->SetNullCurrSelect();
    return dynamic_cast<T*>(t->GetHoldItem());
  }

  void Sell(Tile* t) {
    gc->SelectTile(t);
    gc->RemoveCurrentSelect();
    gc->SetNullCurrSelect();
  }

  // Counts the instances now out of the effects pool, bullets included. An unknown pool or prefab
  // counts as 0, so a zero does not prove that the name exists.
  int CountFx(const std::string& name) {
    auto* pool = PoolManager::Instance()->pool(PoolName::FxPool);
    auto* pp = pool ? pool->GetPrefabPool(name) : nullptr;
    return pp ? static_cast<int>(pp->instances.live().size()) : 0;
  }

  GameController* gc = nullptr;
  engine::Connection errorSink;
  std::vector<std::string> errors;
};
