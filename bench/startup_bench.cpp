// Headless start-up to the first frame: the game's executable run with --frames 1.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

void BM_HeadlessStartup(benchmark::State& state) {
  const char* exe = GAME_HEADLESS_EXECUTABLE;
  std::string dir = (std::filesystem::temp_directory_path() / "game_startup_bench").string();
  std::filesystem::create_directories(dir);
  std::string dataDir = "--data-dir";
  char* argv[] = {const_cast<char*>(exe), const_cast<char*>("--headless"), const_cast<char*>("--frames"),
                  const_cast<char*>("1"), dataDir.data(), dir.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, exe, &quiet, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the game");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
