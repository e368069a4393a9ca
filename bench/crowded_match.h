#pragma once
// A level-31 match (five bosses) with every boss out next to the player's room, whose
// every tile holds a gun: the crowded frame the benchmarks measure.
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchAssets.h"
#include "gameplay/match/MatchStart.h"

namespace bench_setup {

// Loads it on a fresh world stepped by `dt`; returns its room.
inline HomeCtr* CrowdedMatch(float dt) {
  auto& world = engine::World::Get();
  world.Reset();
  world.SetClock(std::make_shared<engine::ManualClock>());
  engine::PlayerPrefs::DeleteAll();
  engine::Random::Seed(3);
  engine::Audio::UseRecorder();
  match_assets::RegisterMainScene();
  engine::SceneManager::LoadScene(match_assets::kMainScene);
  world.StepFrame(dt);
  auto* gc = GameController::Instance();
  gc->SetMode(GameEnum::GameMode::Survivor);
  gc->SetLevel(31);
  match_start::ShowMatchScreen();
  auto load = engine::Tasks::Start(gc->LoadGame(), gc);
  for (int i = 0; i < 60 && load->Running(); ++i) world.StepFrame(dt);
  world.StepFrames(240, dt);
  HomeCtr* room = gc->GetHomeCtr(0);
  gc->playerMovement->transform().setPosition(room->GetBedPos()->position());
  world.StepFrame(dt);
  while (!room->listTileEmpty.empty()) {
    gc->SelectTile(room->listTileEmpty.front());
    const size_t before = room->listTileEmpty.size();
    gc->BuildItem(GameEnum::TileState::Gun, 0, 0);
    gc->SetNullCurrSelect();
    if (room->listTileEmpty.size() == before) break;
  }
  gc->dataItemState.RaiseBuildLimit(GameEnum::TileState::Gun, 0);
  gc->GenBossStart();
  while (gc->countBossGen < static_cast<int>(gc->listIDBoss.size())) gc->GenBossAfter();
  const engine::Vec3 door = room->tileDoor->transform().position();
  for (size_t k = 0; k < gc->listBoss.size(); ++k)
    gc->listBoss[k]->transform().setPosition(door + engine::Vec3{-2.0f + static_cast<float>(k), -1.5f, 0});
  return room;
}

}  // namespace bench_setup
