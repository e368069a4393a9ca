// The main thread's longest frame while hostile pictures download from a loopback
// server: the decoding must never land in a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "engine/codec/image_codec.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/image.h"
#include "sdk/config/MainThreadExecutor.h"
#include "sdk/net/DownloadManager.h"
#include "support/hostile_jpeg.h"
#include "support/loopback_http.h"

namespace {

// Measures how long the main thread is held up while a large picture is fetched and decoded. Each
// benchmark builds a picture's bytes and passes them to MeasureDownload, which serves them from a
// local HTTP server, creates the download components in a fresh world and steps frames until the
// callback sets a flag. The world runs on a simulated clock while the durations come from the
// steady clock, so the step size passed in does not affect the figures. The results leave through
// the state's counters.
struct Picture {
  const char* name;
  std::string bytes;
  // Picks the request: GetJpg when true, GetPng when false.
  bool jpeg;
};

// Serves the picture, asks for it (no cache) and steps frames until it is answered;
// reports the longest frame and the time to the answer.
void MeasureDownload(benchmark::State& state, const Picture& picture) {
  loopback::HttpServer server;
  if (!server.ok()) return state.SkipWithError("no loopback server");
  server.Set("/p", {200, picture.bytes});
  // mkdtemp overwrites the six X's in place, so the template has to be a writable string;
  // afterwards it holds the real folder name used below.
  std::string tmpl = (std::filesystem::temp_directory_path() / "download-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return state.SkipWithError("no temporary folder");
  engine::Log::SetMinimumStderrLevel(engine::LogLevel::Error);
  engine::World::Get().Reset();
  engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
  engine::Application::setPersistentDataPath(tmpl);
  engine::codec::InstallImageCodec();
  engine::GameObject* root = nullptr;
  {
    // The inner block ends the build scope before Wake is called on the finished root, when both
    // components are already attached.
    engine::BuildScope scope;
    root = engine::GameObject::Create("TavrikSDK");
    root->AddComponent<MainThreadExecutor>();
    root->AddComponent<DownloadManager>();
  }
  engine::BuildScope::Wake(root);

  // The process's first transfer sets up the HTTP library (about 12 ms, once): not
  // what is measured here.
  {
    server.Set("/warm", {200, "ok"});
    bool warm = false;
    DownloadManager::DownloadOptions t;
    t.IsCache = false;
    DownloadManager::GetText(server.Url("/warm"), &t,
                             [&warm](DownloadManager::Status, const std::string&, const DownloadManager::Data&) {
                               warm = true;
                             });
    // The wait is bounded: 5000 frames with a 1 ms sleep each, so at least five seconds pass
    // before it goes on without an answer.
    for (int i = 0; i < 5000 && !warm; ++i) {
      engine::World::Get().StepFrame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  double longestMs = 0, answerMs = 0;
  int frames = 0;
  for (auto _ : state) {
    bool answered = false;
    DownloadManager::DownloadImageOptions o;
    o.MaxWidth = o.MaxHeight = 128;
    o.IsRefresh = true;
    o.IsCache = false;
    auto done = [&answered](DownloadManager::Status, const std::string&, const DownloadManager::Data&) {
      answered = true;
    };
    if (picture.jpeg) DownloadManager::GetJpg(server.Url("/p"), &o, done);
    else DownloadManager::GetPng(server.Url("/p"), &o, done);
    const auto start = std::chrono::steady_clock::now();
    // A request that is never answered ends after 60 seconds without an error, so an answer_ms
    // near 60000 can mean a timeout.
    while (!answered && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      const auto t0 = std::chrono::steady_clock::now();
      engine::World::Get().StepFrame(1.0f / 60.0f);
      // Only StepFrame is inside this interval; the sleep below counts towards answer_ms but not
      // towards the longest frame.
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longestMs = std::max(longestMs, ms);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    answerMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["answer_ms"] = answerMs;
  state.counters["frames"] = frames;
  // The world is emptied before the folder goes, as its components were set up with that folder as
  // their data path.
  engine::World::Get().Reset();
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
}

void BM_DownloadHostileProgressiveJpeg(benchmark::State& state) {
  // 4000 x 4000 with 20,000 scans in a few hundred kilobytes.
  MeasureDownload(state, {"progressive", hostile::ProgressiveJpeg(4000, 4000, 20000), true});
}
BENCHMARK(BM_DownloadHostileProgressiveJpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DownloadPictureAtThePixelBudget(benchmark::State& state) {
  // The largest picture still decoded: 4096 x 4096, 100 scans.
  MeasureDownload(state, {"budget", hostile::ProgressiveJpeg(4096, 4096, engine::codec::kMaxJpegScans - 12), true});
}
BENCHMARK(BM_DownloadPictureAtThePixelBudget)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DownloadLargePng(benchmark::State& state) {
  // EncodePng below needs a current codec, and MeasureDownload installs one only after the picture
  // has been made.
  engine::codec::InstallImageCodec();
  engine::gfx::Image img;
  img.width = img.height = 4096;
  // One flat value fills 4096 x 4096 x 4 = 67,108,864 bytes, alpha included.
  img.rgba.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4, 200);
  MeasureDownload(state, {"png", *engine::gfx::ImageCodec::Current()->EncodePng(img), false});
}
BENCHMARK(BM_DownloadLargePng)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
