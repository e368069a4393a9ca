/*
 * Puts the ad managers on a simulated network and a manual clock, so a test can play out loading
 * and showing frame by frame without real waiting. SetUp and TearDown clear process-wide state,
 * but the SDK object exists only after a test calls Build; Start, or BuildAndStart for both steps,
 * then brings up remote configuration and ads. Settings, the network script and remoteDefaults
 * have to be ready before Build. LogCapture and ShowResult gather what happened through lambdas
 * that point back at their own object, so they must outlive what they listen to or disconnect
 * first.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/services/android_bridge.h"
#include "engine/services/device.h"
#include "engine/services/simulated_ad_network.h"
#include "sdk/ads/AdmobNetworkManager.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/ads/AdsManagerCallbacks.h"
#include "sdk/ads/AdsManagerTrackingEvent.h"
#include "sdk/ads/BannerBackground.h"
#include "sdk/ads/IronSourceNetworkManager.h"
#include "sdk/ads/MaxNetworkManager.h"
#include "sdk/ads/SplashLoadingLite.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/Keys.h"
#include "sdk/config/MainThreadExecutor.h"
#include "sdk/config/RemoteConfigManager.h"
#include "engine/services/analytics_clients.h"
#include "engine/services/service_recorder.h"

namespace sdk_test {

// Collects log lines from any thread.
class LogCapture {
 public:
  LogCapture() {
    id_ = engine::Log::Listen([this](engine::LogLevel, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  // Disconnects in the body because lines_ and mutex_ are destroyed before id_; a line logged in
  // between would otherwise reach dead members.
  ~LogCapture() { id_.Disconnect(); }
  bool Contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Counts matching lines, not matches: a line that holds the text twice adds one.
  int Count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  engine::Connection id_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Subscribes to an event for the life of the object.
template <typename Event, typename Handler>
class Subscription {
 public:
  // The connection lives in this object, so keep it in a named variable; a temporary would end at
  // the end of its statement.
  Subscription(Event& e, Handler h) : connection_(e.Connect(std::move(h))) {}

 private:
  engine::Connection connection_;
};

// Fills the Android id only; fields not set here keep the defaults of AdUnitConfig.
inline AdUnitConfig Unit(std::string name, std::string id, AdUnitType type, AdUnitSize size = AdUnitSize::None) {
  AdUnitConfig c;
  c.Name = std::move(name);
  c.AdUnitIdAndroid = std::move(id);
  c.Type = type;
  c.Size = size;
  c.MaxRetryAttempts = 2;
  c.Position = AdUnitPosition::Bottom;
  return c;
}

// All formats on the active network, one unit each, debug lines on.
inline SdkSettings DefaultSettings() {
  SdkSettings s;
  // Every format points at AppLovin, and only the AppLovin list below gets units. A test that
  // moves a format to another network gets no units for it from here.
  s.BANNER_NETWORK = s.INTERS_NETWORK = s.REWARD_NETWORK = s.OPENAD_NETWORK = AdNetwork::AppLovin;
  s.AD_DEBUG_LOG_ENABLE = true;
  s.APPLOVIN_AD_UNIT = {Unit("open", "o1", AdUnitType::OpenAd), Unit("banner", "b1", AdUnitType::Banner, AdUnitSize::Banner),
                        Unit("mrec", "m1", AdUnitType::Banner, AdUnitSize::MREC),
                        Unit("inter", "i1", AdUnitType::Interstitial), Unit("reward", "r1", AdUnitType::Reward)};
  return s;
}

// A fresh world on a manual clock with the SDK's objects built as in the first scene.
class SdkFixture : public ::testing::Test {
 protected:
  // One frame is 0.05 s, so a simulated second takes 20 frames.
  static constexpr float kDt = 0.05f;

  void SetUp() override {
    engine::World::Get().Reset();
    engine::World::Get().SetClock(std::make_shared<engine::ManualClock>());
    engine::PlayerPrefs::DeleteAll();
    engine::Application::ResetForTests();
    engine::Device::ResetForTests();
    engine::AndroidBridge::ResetForTests();
    // A fixed seed gives each test the same random sequence, whatever ran before it.
    engine::Random::Seed(7);
    engine::ResetServiceClients();
    engine::ServiceRecorder::Get().Clear();
  }

  void TearDown() override {
    // The world is reset while the ad client is still installed, so the managers are gone before
    // the network they talk to.
    engine::World::Get().Reset();
    engine::AdMediationClient::Install(nullptr);
    network.reset();
    engine::ResetServiceClients();
    engine::PlayerPrefs::DeleteAll();
    engine::Application::ResetForTests();
    engine::Templates::ClearRegistry();
  }

  // Builds the SDK object; nothing is started yet.
  void Build(SdkSettings settings = DefaultSettings(), engine::SimulatedAdNetworkScript script = {}) {
    network = std::make_shared<engine::SimulatedAdNetwork>(std::move(script));
    // Installed before the managers are created and woken, so they meet the simulated network from
    // the start.
    engine::AdMediationClient::Install(network);
    engine::GameObject* root = nullptr;
    {
      engine::BuildScope scope;
      root = engine::GameObject::Create("TavrikSDK");
      executor = root->AddComponent<MainThreadExecutor>();
      data = root->AddComponent<DataSdkManager>();
      data->sdkSettings = std::make_shared<SdkSettings>(std::move(settings));
      remote = root->AddComponent<RemoteConfigManager>();
      // Takes a copy, so changes to remoteDefaults count only when made before Build.
      remote->defaultValues = std::make_shared<RemoteConfigDefaultSettings>(remoteDefaults);
      admob = root->AddComponent<AdmobNetworkManager>();
      iron = root->AddComponent<IronSourceNetworkManager>();
      max = root->AddComponent<MaxNetworkManager>();
      ads = root->AddComponent<AdsManager>();
      coverObject = engine::GameObject::Create("BannerCover", root);
      cover = coverObject->AddComponent<BannerBackground>();
    }
    // Wakes the object after the scope has closed, when all components are attached and their
    // settings assigned, so none wakes beside a half-built neighbour.
    engine::BuildScope::Wake(root);
  }

  // Starts remote configuration and ads and steps until the ads facade has answered.
  void Start() {
    remote->Initialize();
    ads->Initialize();
    // has_value() turns true for either answer, so this waits for an outcome and does not prove
    // success. The limit is 20 simulated seconds. A failed ASSERT leaves only Start; the calling
    // test runs on unless it checks for a fatal failure.
    ASSERT_TRUE(Until([] { return AdsManager::IsInitialized.has_value(); }, 20));
  }

  void BuildAndStart(SdkSettings settings = DefaultSettings(), engine::SimulatedAdNetworkScript script = {}) {
    Build(std::move(settings), std::move(script));
    Start();
  }

  static void Step(float seconds, float dt = kDt) {
    // Rounds to the nearest whole frame: at dt = 0.05, 0.12 s gives 2.4 + 0.5, cut to 2 frames,
    // and 0.02 s gives none at all.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) engine::World::Get().StepFrame(dt);
  }
  // The limit is in simulated seconds, unlike a wall-clock wait.
  static bool Until(const std::function<bool()>& predicate, float maxSeconds, float dt = kDt) {
    return engine::World::Get().StepUntil(predicate, maxSeconds, dt);
  }
  static float Now() { return engine::Time::realtimeSinceStartup(); }
  static void SetRemote(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(Keys::Prefs::ConvertKeyRemote(key), value);
  }
  static void SetOffline(bool offline) {
    engine::Application::setInternetReachability(offline ? engine::NetworkReachability::NotReachable
                                                         : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }

  // Loads a full-screen unit through the facade and waits until it is ready.
  template <typename Ptr>
  bool LoadReady(const Ptr& unit, float maxSeconds = 5) {
    // The request goes straight to max by unit name, so the unit has to be one of its own. Any
    // type other than interstitial or reward falls through to LoadOpenAd, so this does not suit
    // banners.
    if (unit->Config.Type == AdUnitType::Interstitial) max->LoadInterstitial(unit->Config.Name);
    else if (unit->Config.Type == AdUnitType::Reward) max->LoadRewarded(unit->Config.Name);
    else max->LoadOpenAd(unit->Config.Name);
    // The default of 5 s allows about 100 frames; false means the unit was not ready in time.
    return Until([&] { return unit->IsReadyToShow(); }, maxSeconds);
  }

  RemoteConfigDefaultSettings remoteDefaults;
  std::shared_ptr<engine::SimulatedAdNetwork> network;
  // These pointers are null until Build and do not own their objects. The world does, so they must
  // not be used after World::Reset.
  MainThreadExecutor* executor = nullptr;
  DataSdkManager* data = nullptr;
  RemoteConfigManager* remote = nullptr;
  AdmobNetworkManager* admob = nullptr;
  IronSourceNetworkManager* iron = nullptr;
  MaxNetworkManager* max = nullptr;
  AdsManager* ads = nullptr;
  engine::GameObject* coverObject = nullptr;
  BannerBackground* cover = nullptr;
};

// Records every completion of one request.
struct ShowResult {
  int calls = 0;
  // LoadFailed is also the value before any completion, so check calls first.
  AdShowStatus status = AdShowStatus::LoadFailed;
  bool earned = false;
  AdShowCallback Callback() {
    return [this](AdShowStatus s) {
      ++calls;
      status = s;
    };
  }
  // Shares calls and status with Callback, so use one ShowResult per request. Only this callback
  // writes earned.
  AdRewardCallback RewardCallback() {
    return [this](AdShowStatus s, bool e) {
      ++calls;
      status = s;
      earned = e;
    };
  }
};

}  // namespace sdk_test
