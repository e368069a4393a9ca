/*
 * Times two parts of 2D drawing: filling and sorting a draw list without a window, and drawing a
 * ready list through a hidden window. Both use the same grid of 1,000 rects and count rects as
 * items.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/gfx/draw_list.h"
#include "engine/window/renderer.h"
#include "engine/window/window.h"

namespace {

std::unique_ptr<engine::window::Window> OpenOffscreen() {
  // The final 0 leaves a driver already set in the environment alone, so a run can choose another.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  engine::window::WindowOptions o;
  o.hidden = true;
  return engine::window::Window::Open(o);
}

// Filling a frame's list with 1,000 world rects and sorting it (no SDL).
void BM_FillAndSort1000(benchmark::State& state) {
  engine::gfx::DrawList list;
  for (auto _ : state) {
    list.Clear();
    // i = 85 is column 5, row 2, at (-3.75, -4.2). Multiplying by 7919 makes the order values
    // arrive unsorted, so the sort has work to do.
    for (int i = 0; i < 1000; ++i)
      list.Rect(engine::gfx::Space::World, {static_cast<float>(i % 40) * 0.25f - 5, static_cast<float>(i / 40) * 0.4f - 5},
                {0.2f, 0.3f}, {1, 0.5f, 0.2f, 1}, {i % 3, (i * 7919) % 100});
    benchmark::DoNotOptimize(list.Sorted().data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FillAndSort1000)->Unit(benchmark::kMicrosecond);

// Drawing 1,000 rects (and, with the argument, 100 labels) with SDL's software renderer.
void BM_Draw1000RectsOffscreen(benchmark::State& state) {
  auto window = OpenOffscreen();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  // Built once before the timed loop, so building labels and rects is not measured.
  engine::gfx::DrawList list;
  list.SetCamera({{0, 0}, 5, 0});
  for (int i = 0; i < 1000; ++i)
    list.Rect(engine::gfx::Space::World, {static_cast<float>(i % 40) * 0.25f - 5, static_cast<float>(i / 40) * 0.4f - 5},
              {0.2f, 0.3f}, {1, 0.5f, 0.2f, 1}, {i % 3, 0});
  engine::gfx::TextStyle style;
  for (int i = 0; i < state.range(0); ++i)
    list.Text(engine::gfx::Space::Screen, "Gold " + std::to_string(i), {50.0f + (i % 5) * 100, 50.0f + (i / 5) * 40},
              {}, style, {});
  for (auto _ : state) {
    window->Draw(list);
    window->Present();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["batches"] = window->renderer().batchCount();
}
BENCHMARK(BM_Draw1000RectsOffscreen)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
