// Speed of the match: whole simulated matches, and single frames of a crowded one.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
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
#include "app/MatchRunner.h"
#include "gameplay/match/MatchStart.h"
#include "app/Simulation.h"

namespace {

long FieldOf(const std::string& json, const std::string& key) {
  size_t p = json.find("\"" + key + "\": ");
  return p == std::string::npos ? 0 : std::stol(json.substr(p + key.size() + 4));
}

// One whole Survivor match per iteration, on one core, at 1/60 s per frame.
void BM_SimulatedSurvivorMatch(benchmark::State& state) {
  const int quiet = engine::Log::AddSink([](engine::LogLevel, std::string_view) {});
  long frames = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    engine::PlayerPrefs::DeleteAll();
    simulation::SimOptions request;
    request.level = static_cast<int>(state.range(0));
    request.seed = seed++;
    std::ostringstream out;
    simulation::RunSimulation(request, out);
    frames += FieldOf(out.str(), "frames");
  }
  engine::Log::RemoveSink(quiet);
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames_per_match"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimulatedSurvivorMatch)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// One frame of a level-31 match (five bosses) with all its bosses alive next to the
// player's room, whose every tile holds a gun.
void BM_FrameAllBossesAndARoomOfGuns(benchmark::State& state) {
  const int quiet = engine::Log::AddSink([](engine::LogLevel, std::string_view) {});
  auto& world = engine::World::Get();
  world.Reset();
  world.SetClock(std::make_shared<engine::ManualClock>());
  engine::PlayerPrefs::DeleteAll();
  engine::Random::Seed(3);
  engine::Audio::UseRecorder();
  constexpr float dt = simulation::kSimDt;
  match_assets::RegisterMainScene();
  engine::SceneManager::LoadScene(match_assets::kMainScene);
  world.StepFrame(dt);
  auto* gc = GameController::Instance();
  gc->gameMode = GameEnum::GameMode::Survivor;
  gc->currLevel = 31;
  match_start::ShowMatchScreen();
  auto load = engine::Tasks::Start(gc->LoadGame(), gc);
  for (int i = 0; i < 60 && load->Running(); ++i) world.StepFrame(dt);
  world.StepFrames(240, dt);
  HomeCtr* room = gc->GetHomeCtr(0);
  gc->playerMovement->transform().setPosition(room->GetBedPos()->position());
  world.StepFrame(dt);
  while (!room->listTileEmpty.empty()) {
    gc->currentTileSelect = room->listTileEmpty.front();
    size_t before = room->listTileEmpty.size();
    gc->BuildItem(GameEnum::TileState::Gun, 0, 0);
    gc->SetNullCurrSelect();
    if (room->listTileEmpty.size() == before) break;
  }
  gc->dataItem->itemsStat[0].numMax = 0;
  gc->GenBossStart();
  while (gc->countBossGen < static_cast<int>(gc->listIDBoss.size())) gc->GenBossAfter();
  const engine::Vec3 door = room->tileDoor->transform().position();
  for (size_t k = 0; k < gc->listBoss.size(); ++k)
    gc->listBoss[k]->transform().setPosition(door + engine::Vec3{-2.0f + static_cast<float>(k), -1.5f, 0});
  for (auto _ : state) world.StepFrame(dt);
  state.counters["bosses"] = static_cast<double>(gc->listBoss.size());
  state.counters["guns"] = static_cast<double>(room->listGun.size());
  world.Reset();
  engine::Log::RemoveSink(quiet);
}
BENCHMARK(BM_FrameAllBossesAndARoomOfGuns)->Unit(benchmark::kMicrosecond);

}  // namespace
