// The engine's own cost per object: movers through the real frame step, flat and as
// children of one parent, the same with an empty step, and the teardown of big worlds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace {

// Walks toward a random target and picks a new one on arrival.
class Mover : public engine::Component {
 public:
  engine::Vec3 target;
  void Start() override { Pick(); }
  void Update() override {
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    engine::Vec3 d = target - p;
    float len = d.Length();
    float step = 2.0f * engine::Time::deltaTime();
    if (len <= step) {
      t.setPosition(target);
      Pick();
    } else {
      t.setPosition(p + d * (step / len));
    }
  }

 private:
  void Pick() { target = {engine::Random::Range(-50.0f, 50.0f), engine::Random::Range(-50.0f, 50.0f), 0}; }
};

// Does nothing in any step.
class Idle : public engine::Component {};

// Has a frame step that does nothing.
class EmptyStep : public engine::Component {
 public:
  void Update() override {}
};

constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;

// Time per object per frame, in the report's time unit per count.
void CountPerObjectFrame(benchmark::State& state, int n) {
  state.counters["ns_per_object_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename C>
void RunWorkload(benchmark::State& state, bool children) {
  auto& world = engine::World::Get();
  const int n = static_cast<int>(state.range(0));
  // Built once: an iteration is 600 more frames of the same world (a world of idle
  // objects costs far less to step than to build).
  world.Reset();
  world.SetClock(std::make_shared<engine::ManualClock>());
  engine::Random::Seed(7);
  engine::GameObject* parent = children ? engine::GameObject::Create("parent") : nullptr;
  for (int i = 0; i < n; ++i) engine::GameObject::Create("mover", parent)->AddComponent<C>();
  world.StepFrame(kDt);  // starts
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) world.StepFrame(kDt);
  }
  CountPerObjectFrame(state, n);
  world.Reset();
}

void BM_MoversFlat(benchmark::State& state) { RunWorkload<Mover>(state, false); }
void BM_MoversChildren(benchmark::State& state) { RunWorkload<Mover>(state, true); }
void BM_EmptyStepFlat(benchmark::State& state) { RunWorkload<EmptyStep>(state, false); }
void BM_NoStepFlat(benchmark::State& state) { RunWorkload<Idle>(state, false); }
BENCHMARK(BM_MoversFlat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoversChildren)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyStepFlat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoStepFlat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the same walk over a bare array, no engine at all.
void BM_MoversBareArray(benchmark::State& state) {
  struct Walker {
    engine::Vec3 p, target;
  };
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::Random::Seed(7);
    std::vector<Walker> walkers(static_cast<size_t>(n));
    auto pick = [] { return engine::Vec3{engine::Random::Range(-50.0f, 50.0f), engine::Random::Range(-50.0f, 50.0f), 0}; };
    for (auto& w : walkers) w.target = pick();
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      for (auto& w : walkers) {
        engine::Vec3 d = w.target - w.p;
        float len = d.Length();
        float step = 2.0f * kDt;
        if (len <= step) {
          w.p = w.target;
          w.target = pick();
        } else {
          w.p = w.p + d * (step / len);
        }
      }
      benchmark::DoNotOptimize(walkers.data());
    }
  }
  CountPerObjectFrame(state, n);
}
BENCHMARK(BM_MoversBareArray)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// N objects with an idle component each; nested: every second one a child of the one
// before.
std::vector<engine::GameObject*> MakeObjects(int n, bool nested) {
  std::vector<engine::GameObject*> made;
  made.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* parent = (nested && i % 2 == 1) ? made.back() : nullptr;
    made.push_back(engine::GameObject::Create("o", parent));
    made.back()->AddComponent<Idle>();
  }
  return made;
}

// World::Reset of N objects, each with a component, half of them children of others.
void BM_WorldReset(benchmark::State& state) {
  auto& world = engine::World::Get();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    world.Reset();
    MakeObjects(n, true);
    state.ResumeTiming();
    world.Reset();
  }
}
BENCHMARK(BM_WorldReset)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Destroy of N flat objects in one frame.
void BM_MassDestroy(benchmark::State& state) {
  auto& world = engine::World::Get();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    world.Reset();
    world.SetClock(std::make_shared<engine::ManualClock>());
    std::vector<engine::GameObject*> made = MakeObjects(n, false);
    world.StepFrame(kDt);
    state.ResumeTiming();
    for (auto* g : made) engine::Destroy(g);
    world.StepFrame(kDt);
  }
  world.Reset();
}
BENCHMARK(BM_MassDestroy)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// N siblings taken out of their parent one by one, in creation order (arg 1 = 0) or in
// reverse (1): destroyed at once (arg 2 = 0) or moved under another parent (1).
void BM_TakeOutSiblings(benchmark::State& state) {
  auto& world = engine::World::Get();
  const int n = static_cast<int>(state.range(0));
  const bool reverse = state.range(1) == 1;
  const bool reparent = state.range(2) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    world.Reset();
    engine::GameObject* parent = engine::GameObject::Create("parent");
    engine::GameObject* other = engine::GameObject::Create("other");
    std::vector<engine::GameObject*> kids;
    kids.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) kids.push_back(engine::GameObject::Create("o", parent));
    if (reverse) std::reverse(kids.begin(), kids.end());
    state.ResumeTiming();
    for (auto* k : kids) {
      if (reparent) k->transform().SetParent(&other->transform(), false);
      else engine::DestroyImmediate(k);
    }
    benchmark::DoNotOptimize(parent->childCount());
    state.PauseTiming();
    world.Reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TakeOutSiblings)
    ->ArgsProduct({{10000, 40000, 160000}, {0, 1}, {0, 1}})
    ->ArgNames({"n", "reverse", "reparent"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
