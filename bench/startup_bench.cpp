// Headless start-up to the first frame: the game's executable run with --frames 1 on a
// data folder that already holds the preferences (a player's usual start), and on a new
// one (a first start). Each run is
// a whole process, from spawn to exit. Run it on one core, e.g.
//   taskset -c 3 game_bench --benchmark_filter=HeadlessStartup --benchmark_repetitions=20
//       --benchmark_enable_random_interleaving=true
// With $GAME_STARTUP_BASELINE naming another build's `game`, that one is measured too,
// interleaved with this one, so the two figures share the machine's load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool RunOnce(const char* exe, const std::string& dir, posix_spawn_file_actions_t* quiet) {
  std::string dataDir = dir;
  char* argv[] = {const_cast<char*>(exe), const_cast<char*>("--headless"), const_cast<char*>("--frames"),
                  const_cast<char*>("1"), const_cast<char*>("--data-dir"), dataDir.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, quiet, nullptr, argv, environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A usual start finds the preferences the untimed first run made; a first start
// (`fresh`) is given a new, empty data folder each run.
void Startup(benchmark::State& state, const char* exe, const char* name, bool fresh = false) {
  std::string dir = (std::filesystem::temp_directory_path() / "game_startup_bench" / name).string();
  std::filesystem::create_directories(dir);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  if (!RunOnce(exe, dir, &quiet)) state.SkipWithError("the game failed");
  int run = 0;
  for (auto _ : state) {
    std::string runDir = dir;
    if (fresh) {
      state.PauseTiming();
      runDir = dir + "/first" + std::to_string(run++);
      std::filesystem::remove_all(runDir);
      state.ResumeTiming();
    }
    if (!RunOnce(exe, runDir, &quiet)) {
      state.SkipWithError("the game failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove_all(dir);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void BM_HeadlessStartup(benchmark::State& state) { Startup(state, GAME_HEADLESS_EXECUTABLE, "this"); }
BENCHMARK(BM_HeadlessStartup)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);

void BM_HeadlessFirstStartup(benchmark::State& state) { Startup(state, GAME_HEADLESS_EXECUTABLE, "first", true); }
BENCHMARK(BM_HeadlessFirstStartup)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);

[[maybe_unused]] const bool kBaseline = [] {
  static const char* exe = std::getenv("GAME_STARTUP_BASELINE");
  if (!exe || !*exe) return false;
  for (bool fresh : {false, true}) {
    const std::string name = fresh ? "BM_HeadlessFirstStartup/baseline" : "BM_HeadlessStartup/baseline";
    benchmark::RegisterBenchmark(name.c_str(),
                                 [fresh](benchmark::State& s) { Startup(s, exe, fresh ? "first-baseline" : "baseline", fresh); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", Min)
        ->ComputeStatistics("max", Max);
  }
  return true;
}();

}  // namespace
