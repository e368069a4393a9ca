/*
 * Runs downloads over real sockets against a local server while the game world moves on a manual
 * clock. SetUp gives each test its own data folder, builds the components inside a BuildScope and
 * wakes them once they are complete; TearDown puts the saved path and HTTP options back. A test
 * sets routes on the server, starts a request and calls Until, which steps frames until the
 * outcome has arrived. Answer keeps that outcome, through a callback that writes into the Answer
 * object itself.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/image.h"
#include "engine/prefs/player_prefs.h"
#include "engine/window/image_codec.h"
#include "sdk/config/Keys.h"
#include "sdk/config/MainThreadExecutor.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/net/DownloadManager.h"
#include "support/loopback_http.h"

namespace sdk_test {

using LoopbackHttp = loopback::HttpServer;

// A world on a manual clock with the executor and the download manager, a fresh data
// folder, SDL2_image's codec and a loopback server.
class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
    engine::PlayerPrefs::DeleteAll();
    engine::Application::ResetForTests();
    // Read before the override below, so TearDown can put the earlier path back.
    savedDataPath_ = engine::Application::persistentDataPath();
    dataDir_ = std::filesystem::temp_directory_path() /
               ("i18-net-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    engine::Application::setPersistentDataPath(dataDir_.string());
    engine::window::InstallImageCodec();
    savedHttp_ = DownloadManager::HttpSettings();
    // A fatal failure returns from SetUp here, with downloads and remote still null; gtest then
    // skips the test body but still runs TearDown.
    ASSERT_TRUE(server.ok());
    engine::GameObject* root = nullptr;
    {
      engine::BuildScope scope;
      root = engine::GameObject::Create("TavrikSDK");
      root->AddComponent<MainThreadExecutor>();
      downloads = root->AddComponent<DownloadManager>();
      remote = root->AddComponent<RemoteConfigManager>();
      // Assigned before Wake, so the component already has its defaults when it wakes.
      remote->defaultValues = std::make_shared<RemoteConfigDefaultSettings>();
    }
    engine::BuildScope::Wake(root);
  }

  void TearDown() override {
    engine::World::Get().Reset();
    DownloadManager::HttpSettings() = savedHttp_;
    engine::PlayerPrefs::DeleteAll();
    engine::Application::setPersistentDataPath(savedDataPath_);
    engine::Application::ResetForTests();
    // The error_code overload keeps a failed delete from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // Steps frames of the manual clock until the predicate holds, for at most `realSeconds`
  // of wall time (the transfers run on real sockets).
  static bool Until(const std::function<bool()>& predicate, double realSeconds = 10) {
    // Two clocks run here: the limit is wall time, while each pass adds 1/30 s of game time and
    // sleeps at least 1 ms. Ten real seconds can thus hold up to 10000 frames, about 333 s of game
    // time, so game timers may expire long before this limit.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!predicate()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine::World::Get().StepFrame(1.0f / 30.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static engine::gfx::Image Picture(int w, int h) {
    engine::gfx::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Pixels lie row by row, four bytes each. Red grows with x and green with y: for w = 3 red
        // is 0, 127, 255, and for a width of 1 the divisor becomes 1, which avoids dividing by
        // zero.
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        p[0] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
        p[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
        p[2] = 128;
        p[3] = 255;
      }
    return img;
  }
  static std::string Jpg(int w, int h) { return *engine::gfx::ImageCodec::Current()->EncodeJpg(Picture(w, h)); }
  static std::string Png(int w, int h) { return *engine::gfx::ImageCodec::Current()->EncodePng(Picture(w, h)); }

  // Pass the same url, type and options as the request, since all three go into the file name.
  std::string CacheFile(const std::string& url, DownloadManager::FileType type,
                        const DownloadManager::DownloadImageOptions& o) const {
    return (std::filesystem::path(DownloadManager::PathCached()) / DownloadManager::CachedFileName(url, type, o))
        .string();
  }

  static void SetRemote(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(Keys::Prefs::ConvertKeyRemote(key), value);
  }

  // Its default lifetime of 60 s and limit of 500 connections count from the fixture's
  // construction, so each test gets a new allowance.
  LoopbackHttp server;
  DownloadManager* downloads = nullptr;
  RemoteConfigManager* remote = nullptr;

 private:
  std::filesystem::path dataDir_;
  std::string savedDataPath_;
  engine::HttpOptions savedHttp_;
};

// One answer of a download.
struct Answer {
  int calls = 0;
  // Starts as Error, so only a look at calls tells a failed download from one that has not
  // answered yet.
  DownloadManager::Status status = DownloadManager::Status::Error;
  std::string message;
  DownloadManager::Data data;
  DownloadManager::OnDownloadDone Callback() {
    // Captures this: the Answer must stay alive and in place until the download is done, and a
    // copy of it receives nothing.
    return [this](DownloadManager::Status s, const std::string& m, const DownloadManager::Data& d) {
      ++calls;
      status = s;
      message = m;
      data = d;
    };
  }
  // Null when the data holds something other than an image.
  std::shared_ptr<engine::gfx::Image> image() const {
    auto* p = std::get_if<std::shared_ptr<engine::gfx::Image>>(&data);
    return p ? *p : nullptr;
  }
  std::string text() const {
    auto* p = std::get_if<std::string>(&data);
    return p ? *p : std::string();
  }
};

}  // namespace sdk_test
