#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

namespace {

using engine::PlayerPrefs;
constexpr int kWrites = 10000;

// A store in a fresh temporary folder for one benchmark run, with keys made up front
// so that building them is not what gets measured.
class BenchStore {
 public:
  BenchStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    engine::Log::SetMinimumStderrLevel(engine::LogLevel::Error);
    PlayerPrefs::Open(dir_);
    keys_.reserve(kWrites);
    for (int i = 0; i < kWrites; ++i) keys_.push_back("key." + std::to_string(i));
  }
  ~BenchStore() {
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool ok() const { return PlayerPrefs::IsOpen(); }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  std::string dir_;
  std::vector<std::string> keys_;
};

// One frame that writes 10,000 keys.
void BM_Prefs10kWritesOneCommit(benchmark::State& state) {
  BenchStore store;
  if (!store.ok()) return state.SkipWithError("could not open the store");
  int value = 0;
  for (auto _ : state) {
    ++value;  // a new value each round, or unchanged sets would write nothing
    for (const std::string& key : store.keys()) PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Commit();
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_Prefs10kWritesOneCommit)->Unit(benchmark::kMillisecond);

// 10,000 frames of one write each.
void BM_Prefs10kWritesOneCommitEach(benchmark::State& state) {
  BenchStore store;
  if (!store.ok()) return state.SkipWithError("could not open the store");
  int value = 0;
  for (auto _ : state) {
    ++value;
    for (const std::string& key : store.keys()) {
      PlayerPrefs::SetInt(key, value);
      PlayerPrefs::Commit();
    }
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_Prefs10kWritesOneCommitEach)->Unit(benchmark::kMillisecond);

// The end-of-frame call on a frame that set nothing.
void BM_PrefsEmptyCommit(benchmark::State& state) {
  BenchStore store;
  if (!store.ok()) return state.SkipWithError("could not open the store");
  PlayerPrefs::SetInt("gold", 1);
  PlayerPrefs::Commit();
  for (auto _ : state) PlayerPrefs::Commit();
}
BENCHMARK(BM_PrefsEmptyCommit);

void BM_PrefsCachedGetInt(benchmark::State& state) {
  BenchStore store;
  if (!store.ok()) return state.SkipWithError("could not open the store");
  for (const std::string& key : store.keys()) PlayerPrefs::SetInt(key, 7);
  PlayerPrefs::Commit();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlayerPrefs::GetInt(store.keys()[i], 0));
    i = (i + 1) % store.keys().size();
  }
}
BENCHMARK(BM_PrefsCachedGetInt);

}  // namespace
