// Speed of the match: whole simulated matches, and single frames of a crowded one.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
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
#include "crowded_match.h"

namespace {

// A whole-number field of the report (0 when it has none).
long FieldOf(const std::string& report, const std::string& key) {
  auto j = nlohmann::json::parse(report, nullptr, false);
  return j.is_object() && j.contains(key) && j[key].is_number() ? j[key].get<long>() : 0;
}

// One whole Survivor match per iteration, on one core, at 1/60 s per frame.
void BM_SimulatedSurvivorMatch(benchmark::State& state) {
  auto quiet = engine::Log::Listen([](engine::LogLevel, std::string_view) {});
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
  quiet.Disconnect();
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames_per_match"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimulatedSurvivorMatch)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// The slowest whole matches found (Survivor 10, seeds 1 to 3; 3 is the slowest): time per frame and how
// many times faster than real time it plays.
void BM_SlowestSimulatedMatch(benchmark::State& state) {
  auto quiet = engine::Log::Listen([](engine::LogLevel, std::string_view) {});
  long frames = 0;
  for (auto _ : state) {
    engine::PlayerPrefs::DeleteAll();
    simulation::SimOptions request;
    request.level = 10;
    request.seed = static_cast<uint64_t>(state.range(0));
    std::ostringstream out;
    simulation::RunSimulation(request, out);
    frames += FieldOf(out.str(), "frames");
  }
  quiet.Disconnect();
  // Shown as a time per frame, and as simulated seconds per second of wall time.
  state.counters["time_per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(frames) * simulation::kSimDt, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlowestSimulatedMatch)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// One frame of a level-31 match (five bosses) with all its bosses alive next to the
// player's room, whose every tile holds a gun.
void BM_FrameAllBossesAndARoomOfGuns(benchmark::State& state) {
  auto quiet = engine::Log::Listen([](engine::LogLevel, std::string_view) {});
  auto& world = engine::World::Get();
  constexpr float dt = simulation::kSimDt;
  HomeCtr* room = bench_setup::CrowdedMatch(dt);
  auto* gc = GameController::Instance();
  for (auto _ : state) world.StepFrame(dt);
  state.counters["bosses"] = static_cast<double>(gc->listBoss.size());
  state.counters["guns"] = static_cast<double>(room->listGun.size());
  world.Reset();
  quiet.Disconnect();
}
BENCHMARK(BM_FrameAllBossesAndARoomOfGuns)->Unit(benchmark::kMicrosecond);

}  // namespace
