#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Six 10 x 10 rooms in a 20 x 30 map, two columns by three rows, each opening on its
// neighbours through 2-unit doors.
engine::NavMeshSource RoomMap() {
  engine::NavMeshSource s;
  s.AddWalkableRect({0, 0}, {20, 30});
  for (float y : {10.0f, 20.0f}) {  // walls between the rows, a door in each room
    s.AddWallRect({0, y - 0.2f}, {4, y + 0.2f});
    s.AddWallRect({6, y - 0.2f}, {14, y + 0.2f});
    s.AddWallRect({16, y - 0.2f}, {20, y + 0.2f});
  }
  for (float y0 : {0.0f, 10.0f, 20.0f}) {  // the wall between the columns, one door per row
    s.AddWallRect({9.8f, y0}, {10.2f, y0 + 4});
    s.AddWallRect({9.8f, y0 + 6}, {10.2f, y0 + 10});
  }
  return s;
}

Vec3 RandomRoomPoint() {
  int room = engine::Random::Range(0, 6);
  float x = (room % 2) * 10.0f + engine::Random::Range(2.0f, 8.0f);
  float y = static_cast<float>(room / 2) * 10.0f + engine::Random::Range(2.0f, 8.0f);
  return {x, y, 0};
}

// One 30 fps frame of N agents walking from room to room (a new room on arrival).
void BM_NavAgentsFrame(benchmark::State& state) {
  auto& world = engine::World::Get();
  world.Reset();
  world.SetClock(std::make_shared<engine::ManualClock>());
  engine::Random::Seed(7);
  engine::NavMesh::Build(RoomMap());
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    auto* go = engine::GameObject::Create("agent");
    go->transform().setPosition(RandomRoomPoint());
    auto* a = go->AddComponent<engine::NavMeshAgent>();
    a->SetDestination(RandomRoomPoint());
    agents.push_back(a);
  }
  for (auto _ : state) {
    world.StepFrame(1.0f / 30.0f);
    for (auto* a : agents)
      if (a->remainingDistance() <= a->stoppingDistance()) a->SetDestination(RandomRoomPoint());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  world.Reset();
}
BENCHMARK(BM_NavAgentsFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// The navigation mesh of the 20 x 30 map built again: from nothing (arg 0; the map
// alternates with one that has an extra wall, so nothing is reused) or the same map as
// the last build (arg 1), as the next match on a map builds it.
void BM_NavMeshBuild(benchmark::State& state) {
  auto& world = engine::World::Get();
  world.Reset();
  const engine::NavMeshSource plain = RoomMap();
  engine::NavMeshSource other = RoomMap();
  other.AddWallRect({2, 2}, {3, 3});
  const bool same = state.range(0) == 1;
  bool flip = false;
  engine::NavMesh::Build(plain);
  for (auto _ : state) {
    flip = !flip;
    const bool ok = engine::NavMesh::Build(same || !flip ? plain : other);
    benchmark::DoNotOptimize(ok);
  }
  engine::NavMesh::Clear();
  world.Reset();
}
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
