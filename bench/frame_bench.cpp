#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0;
  void Update() override { angle += engine::Time::deltaTime() * 90.0f; }
};

// One frame of the world with N components that each have a frame step.
void BM_FrameWithComponents(benchmark::State& state) {
  auto& world = engine::World::Get();
  world.Reset();
  world.SetClock(std::make_shared<engine::ManualClock>());
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("spinner")->AddComponent<Spinner>();
  world.StepFrame(1.0f / 60.0f);  // starts
  for (auto _ : state) world.StepFrame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
  world.Reset();
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
