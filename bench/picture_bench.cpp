// The window's frame time with pictures: a minute of a crowded match drawn through the
// emoji atlas, and what the first frame that draws a new picture costs.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/scene_producers.h"
#include "engine/prefs/player_prefs.h"
#include "engine/window/renderer.h"
#include "engine/window/role_markers.h"
#include "engine/window/window.h"
#include "gameplay/actors/BossBase.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchAssets.h"
#include "crowded_match.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's processor time: on a shared machine the wall clock also counts the
// time others had the core.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

std::unique_ptr<engine::window::Window> OpenOffscreen(int w, int h) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::window::WindowOptions o;
  o.width = w;
  o.height = h;
  o.hidden = true;
  return engine::window::Window::Open(o);
}

// A minute of the crowded match at 30 frames a second, every boss alive, each frame run, collected, drawn and shown in a
// phone-sized window: the frame times' median, 99th percentile and worst.
void BM_WindowMinuteEveryBossAlive(benchmark::State& state) {
  auto quiet = engine::Log::Listen([](engine::LogLevel, std::string_view) {});
  auto& world = engine::World::Get();
  for (auto _ : state) {
    constexpr float dt = 1.0f / 30;
    bench_setup::CrowdedMatch(dt);
    auto* gc = GameController::Instance();
    // The guns hit and flash, and kill none within the minute.
    for (const auto& b : gc->listBoss) b->SetHealth(1e9f);

    auto window = OpenOffscreen(540, 960);
    if (!window) {
      state.SkipWithError("no window");
      break;
    }
    const int scene = engine::gfx::RegisterSceneProducer(), ui = engine::gfx::RegisterUiProducer();
    const int roles = engine::window::RegisterRoleMarkers(
        {{"Player", engine::window::kPlayerRoleColor}, {"Bot", engine::window::kBotRoleColor}});
    std::vector<double> frames, steps, draws, cpu;
    frames.reserve(1800);
    steps.reserve(1800);
    draws.reserve(1800);
    double firstFrame = 0;
    for (int f = 0; f < 1800 + 1; ++f) {
      const auto start = Clock::now();
      const double cpuStart = ThreadMs();
      window->PumpEvents();
      if (engine::Camera* cam = engine::Camera::main()) {
        cam->pixelWidth = window->width();
        cam->pixelHeight = window->height();
      }
      const auto stepped = (world.StepFrame(dt), Clock::now());
      window->Draw(engine::gfx::CollectFrame());
      window->Present();
      const auto done = Clock::now();
      const double ms = Ms(done - start);
      // The first frame rasterises the match's pictures: counted on its own.
      if (f == 0) {
        firstFrame = ms;
      } else {
        frames.push_back(ms);
        cpu.push_back(ThreadMs() - cpuStart);
        steps.push_back(Ms(stepped - start));
        draws.push_back(Ms(done - stepped));
      }
    }
    int alive = 0;
    for (const auto& b : gc->listBoss) alive += b && b->currentHealth > 0;
    state.counters["bosses_alive"] = alive;
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["worst_ms"] = Percentile(frames, 1.0);
    state.counters["cpu_p50_ms"] = Percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
    state.counters["step_p99_ms"] = Percentile(steps, 0.99);
    state.counters["draw_p50_ms"] = Percentile(draws, 0.5);
    state.counters["draw_p99_ms"] = Percentile(draws, 0.99);
    state.counters["first_frame_ms"] = firstFrame;
    state.counters["glyphs"] = window->renderer().atlas().glyphCount();
    state.counters["batches"] = window->renderer().batchCount();
    engine::gfx::UnregisterProducer(scene);
    engine::gfx::UnregisterProducer(ui);
    if (roles >= 0) engine::gfx::UnregisterProducer(roles);
    window.reset();
    world.Reset();
  }
  quiet.Disconnect();
}
BENCHMARK(BM_WindowMinuteEveryBossAlive)->Iterations(1)->Unit(benchmark::kMillisecond);

// A frame of 60 cached pictures that adds one new picture, against the same frame
// once it is cached and against rasterising that picture alone: the first draw costs
// its rasterisation and nothing more.
void BM_FirstDrawOfAPicture(benchmark::State& state) {
  const char* kEmoji[] = {"🧟", "🧛", "👹", "🐺", "🕷️", "🐉", "🔫", "🛏️", "🚪", "🪤", "🚨", "🧭",
                          "🧪", "🔋", "🎰", "🐌", "📡", "☠️", "🏧", "✝️", "🔧", "🪖", "☀️", "💎"};
  constexpr int n = sizeof(kEmoji) / sizeof(kEmoji[0]);
  nlohmann::json doc;
  doc["pictures"]["cached"] = {{"emoji", "🧑"}};
  for (int i = 0; i < n; ++i) doc["pictures"]["p" + std::to_string(i)] = {{"emoji", kEmoji[i]}};
  auto window = OpenOffscreen(540, 960);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  // This thread's processor time (SDL's software renderer draws on it), so others'
  // use of the core does not count; medians, so a frame that another's work delayed
  // does not either.
  std::vector<double> first, cached, raster, extra;
  for (auto _ : state) {
    // A fresh table and atlas each round, so every picture is new again.
    engine::gfx::PictureTable table;
    table.LoadJson(doc);
    window->renderer().SetPictures(&table);
    engine::window::PictureAtlas alone(nullptr);
    engine::gfx::DrawList list;
    for (int k = 0; k < 60; ++k)
      list.Sprite(engine::gfx::Space::Screen, "cached", {30.0f + (k % 10) * 50, 30.0f + (k / 10) * 50}, {48, 48},
                  {1, 1, 1, 1}, {});
    window->Draw(list);
    window->Present();
    for (int i = 0; i < n; ++i) {
      list.Sprite(engine::gfx::Space::Screen, "p" + std::to_string(i), {270, 700}, {64, 64}, {1, 1, 1, 1}, {});
      // Shown too: SDL draws its queue at the present, or sooner when a texture it
      // uses is updated.
      const double t0 = ThreadMs();
      window->Draw(list);
      window->Present();
      const double t1 = ThreadMs();
      window->Draw(list);
      window->Present();
      const double t2 = ThreadMs();
      SDL_Surface* s = alone.Rasterise(kEmoji[i]);
      const double t3 = ThreadMs();
      SDL_FreeSurface(s);
      first.push_back(t1 - t0), cached.push_back(t2 - t1), raster.push_back(t3 - t2);
      extra.push_back((t1 - t0) - (t2 - t1));
    }
    engine::gfx::PictureTable other;
    window->renderer().SetPictures(&other);
  }
  const double rasterise = Percentile(raster, 0.5);
  state.counters["first_frame_us"] = 1000 * Percentile(first, 0.5);
  state.counters["cached_frame_us"] = 1000 * Percentile(cached, 0.5);
  state.counters["rasterise_us"] = 1000 * rasterise;
  state.counters["first_extra_us"] = 1000 * Percentile(extra, 0.5);
  state.counters["first_extra_over_rasterise"] = Percentile(extra, 0.5) / std::max(rasterise, 1e-9);
}
BENCHMARK(BM_FirstDrawOfAPicture)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
