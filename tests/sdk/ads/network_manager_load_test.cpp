/*
 * Loads interstitials from a simulated ad network and checks the events raised, the unit's status
 * and the timing of retries; the last two tests cover look-ups and preloading. StartWith builds
 * the SDK from a script and keeps the unit "inter", and a LoadEvents object then records load,
 * failure and success events. The recorder sees just what happens after it is built, so where a
 * unit has to be loaded or stuck beforehand it is created after that step. Simulated time moves
 * through Step and Until, which is why results are read after them unless the call itself must
 * give the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using Inter = AdsManagerCallbacks::Interstitial;

namespace {

// The handlers write through this, so an object has to stay where it was built. The vectors are
// declared before the subscriptions, which makes them exist before a handler can run and be
// destroyed after the subscriptions are gone.
struct LoadEvents {
  std::vector<float> loads;
  std::vector<std::pair<float, std::string>> failures;  // duration, message
  std::vector<float> loaded;
  Subscription<decltype(Inter::OnLoadEvent), std::function<void(const AdData&)>> a{
      Inter::OnLoadEvent, [this](const AdData&) { loads.push_back(engine::Time::realtimeSinceStartup()); }};
  Subscription<decltype(Inter::OnLoadedFailedEvent), std::function<void(const AdData&, float, const std::string&)>> b{
      Inter::OnLoadedFailedEvent, [this](const AdData&, float d, const std::string& m) { failures.emplace_back(d, m); }};
  Subscription<decltype(Inter::OnLoadedEvent), std::function<void(const AdData&, float)>> c{
      Inter::OnLoadedEvent, [this](const AdData&, float d) { loaded.push_back(d); }};
};

engine::Task Forever() {
  for (;;) co_await engine::NextFrame();
}

class NetworkManagerLoadTest : public SdkFixture {
 protected:
  // One interstitial unit "inter" (id i1) with the given flags.
  void StartWith(bool reloadIfFail, int maxRetry, engine::SimulatedAdNetworkScript script = {}) {
    SdkSettings s = DefaultSettings();
    for (auto& u : s.APPLOVIN_AD_UNIT) {
      u.IsReloadIfFail = reloadIfFail;
      u.MaxRetryAttempts = maxRetry;
    }
    // This replaces the script's default latency. A test that needs another one has to set it on
    // the unit, through script.units or SetUnitScript.
    script.defaults.loadLatency = 0.1;
    BuildAndStart(s, script);
    unit = max->GetInterstitialByName("inter");
    ASSERT_TRUE(unit);
  }
  AbstractNetworkManager::InterPtr unit;
};

TEST_F(NetworkManagerLoadTest, ALoadBeforeTheNetworkIsInitialisedChangesNothingAndKeepsAPendingRetry) {
  engine::SimulatedAdNetworkScript script;
  script.initNever = true;
  StartWith(true, 2, script);
  EXPECT_FALSE(max->IsInitialized().has_value());
  LoadEvents ev;
  // The initialisation check must come before the step that stops a pending retry: this coroutine
  // has to survive the call, while in the next test, with the network started, it is stopped.
  unit->CoTryReloadAd = max->StartCoroutine(Forever());
  max->LoadInterstitial("inter");
  EXPECT_TRUE(ev.loads.empty());
  EXPECT_EQ(unit->Status, AdStatus::NotLoaded);
  EXPECT_TRUE(unit->CoTryReloadAd && unit->CoTryReloadAd->Running());
}

TEST_F(NetworkManagerLoadTest, ALoadWhileRemovedStopsThePendingRetryAndRaisesNoEvent) {
  StartWith(true, 2);
  LoadEvents ev;
  // The test keeps its own handle because the load clears unit->CoTryReloadAd, and the stopped
  // coroutine could not be inspected through the unit afterwards.
  auto retry = max->StartCoroutine(Forever());
  unit->CoTryReloadAd = retry;
  SetRemote("ad_inters_active", "false");
  max->LoadInterstitial(unit);
  EXPECT_FALSE(retry->Running());
  EXPECT_FALSE(unit->CoTryReloadAd);
  EXPECT_TRUE(ev.loads.empty());
}

TEST_F(NetworkManagerLoadTest, ALoadOfAReadyUnitRaisesNoEvent) {
  StartWith(false, 2);
  ASSERT_TRUE(LoadReady(unit));
  LoadEvents ev;
  max->LoadInterstitial("inter");
  EXPECT_TRUE(ev.loads.empty());
  EXPECT_EQ(unit->Status, AdStatus::Loaded);
  EXPECT_EQ(unit->AdSourceName, "SimNetwork");
}

TEST_F(NetworkManagerLoadTest, ALoadStuckFor121SecondsIsReportedOnceAndLoadedAgainByTheSameCall) {
  engine::SimulatedAdNetworkScript script;
  script.units["i1"].loadNeverAnswers = true;
  StartWith(false, 2, script);
  max->LoadInterstitial(unit);
  EXPECT_EQ(unit->Status, AdStatus::Loading);
  Step(121, 0.5f);
  // Recording starts after the wait, so the one failure and the one load seen below both belong to
  // the second call. The failure carries the age of the stuck request, 121 s.
  LoadEvents ev;
  engine::SimulatedAdUnitScript answering;
  answering.loadLatency = 0.1;
  // The script is swapped before the second call; with the old one the fresh request would hang as
  // well and the unit would not become ready.
  network->SetUnitScript("i1", answering);
  max->LoadInterstitial(unit);
  ASSERT_EQ(ev.failures.size(), 1u);
  EXPECT_EQ(ev.failures[0].second, "Load ad time out");
  EXPECT_NEAR(ev.failures[0].first, 121, 0.01);
  EXPECT_EQ(ev.loads.size(), 1u);
  EXPECT_TRUE(Until([&] { return unit->IsReadyToShow(); }, 1));
}

TEST_F(NetworkManagerLoadTest, FailedLoadsRetryAfter2Then4Then4SecondsWithMaxRetry2) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.fillRate = 0;
  StartWith(true, 2, script);
  LoadEvents ev;
  max->LoadInterstitial(unit);
  // With loads at 0, 2.1, 6.2 and 10.3 s and each failing 0.1 s later, 12 s covers four failures
  // and ends inside the fourth wait, hence the count of 4 and WaitedToRetryLoad below.
  // MaxRetryAttempts limits the length of the wait, not the number of tries: the waits match 2 to
  // the power of min(attempt, 2), so 2, 4, 4.
  Step(12);
  ASSERT_GE(ev.loads.size(), 4u);
  // Each gap is the network's 0.1 s answer plus the back-off.
  EXPECT_NEAR(ev.loads[1] - ev.loads[0], 0.1 + 2, 0.051);
  EXPECT_NEAR(ev.loads[2] - ev.loads[1], 0.1 + 4, 0.051);
  EXPECT_NEAR(ev.loads[3] - ev.loads[2], 0.1 + 4, 0.051);
  EXPECT_EQ(unit->Status, AdStatus::WaitedToRetryLoad);
  EXPECT_EQ(unit->LoadedRetryAttempts, 4);
  EXPECT_FLOAT_EQ(AbstractNetworkManager::GetReloadTimeInterval(5, 0), 1) << "MaxRetryAttempts 0 waits 1 s";

  engine::SimulatedAdUnitScript filling;
  filling.loadLatency = 0.1;
  network->SetUnitScript("i1", filling);
  // The pending retry is due at about 14.4 s, well within these 10 s, and it picks up the filling
  // script without another LoadInterstitial call.
  ASSERT_TRUE(Until([&] { return unit->IsReadyToShow(); }, 10));
  EXPECT_EQ(unit->LoadedRetryAttempts, 0) << "a successful load resets the count";
}

TEST_F(NetworkManagerLoadTest, WithoutRetryAFailureLeavesTheUnitNotLoaded) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.fillRate = 0;
  StartWith(false, 2, script);
  LoadEvents ev;
  max->LoadInterstitial(unit);
  Step(5);
  EXPECT_EQ(ev.loads.size(), 1u);
  ASSERT_EQ(ev.failures.size(), 1u);
  EXPECT_EQ(ev.failures[0].second, "No fill");
  EXPECT_NEAR(ev.failures[0].first, 0.1, 0.051);
  EXPECT_EQ(unit->Status, AdStatus::NotLoaded);
}

TEST_F(NetworkManagerLoadTest, OfflineLoadsFailAtOnceThroughTheNormalPath) {
  StartWith(false, 2);
  LoadEvents ev;
  SetOffline(true);
  max->LoadInterstitial(unit);
  // One frame is less than the usual wait for an answer, and the network's call count stays 0: the
  // offline check comes before the request is handed over.
  Step(kDt);
  ASSERT_EQ(ev.failures.size(), 1u);
  EXPECT_EQ(ev.failures[0].second, "No internet connection");
  EXPECT_EQ(network->LoadCalls("i1"), 0);
}

TEST_F(NetworkManagerLoadTest, AFailureReportWithoutARequestTimeGivesTheNetworkLatencyInSeconds) {
  StartWith(false, 2);
  LoadEvents ev;
  // No load was requested, so there is no start time to measure from. The duration then comes from
  // the latency argument, given in milliseconds: 1500 / 1000 = 1.5 s.
  max->OnInterstitialLoadFailed(unit, 1500, "late");
  Step(kDt);
  ASSERT_EQ(ev.failures.size(), 1u);
  EXPECT_FLOAT_EQ(ev.failures[0].first, 1.5f);
}

TEST_F(NetworkManagerLoadTest, AnExpiredUnitIsLoadedAgainInsteadOfRefusingEveryLoad) {
  StartWith(false, 2);
  ASSERT_TRUE(LoadReady(unit));
  Step(3601, 5.0f);
  EXPECT_FALSE(unit->IsReadyToShow());
  // Status still says Loaded after expiry, so a load may not be refused on Status alone; whether
  // the unit is ready has to count too.
  EXPECT_EQ(unit->Status, AdStatus::Loaded);
  LoadEvents ev;
  max->LoadInterstitial(unit);
  EXPECT_EQ(ev.loads.size(), 1u);
  EXPECT_EQ(unit->Status, AdStatus::Loading);
  EXPECT_TRUE(Until([&] { return unit->IsReadyToShow(); }, 1));
}

TEST_F(NetworkManagerLoadTest, LookUpsByNameAndById) {
  SdkSettings s = DefaultSettings();
  s.APPLOVIN_AD_UNIT.push_back(Unit("inter2", "i2", AdUnitType::Interstitial));
  BuildAndStart(s);
  // An empty name gives "inter" although "inter2" exists, and null on admob, which has no
  // interstitial here. Any other name has to match exactly.
  EXPECT_EQ(max->GetInterstitialByName("")->Config.Name, "inter");
  EXPECT_EQ(max->GetInterstitialByName("inter2")->Config.AdUnitIdAndroid, "i2");
  EXPECT_EQ(max->GetInterstitialByName("Inter2"), nullptr) << "names are case-sensitive, with no fall-back";
  EXPECT_EQ(max->GetInterstitialById("i2")->Config.Name, "inter2");
  EXPECT_EQ(max->GetRewardedById("i2"), nullptr);
  EXPECT_EQ(admob->GetInterstitialByName(""), nullptr);
  LogCapture log;
  EXPECT_FALSE(max->IsInterstitialReadyToShow("nope"));
  EXPECT_TRUE(log.Contains("AppLovinManager:IsInterstitialReadyToShow: No ad unit found with the name 'nope'"));
  max->LoadRewarded("nope");
  EXPECT_TRUE(log.Contains("AppLovinManager:LoadReward: No ad unit found with the name 'nope'"));
}

TEST_F(NetworkManagerLoadTest, PreloadsLoadOnlyPreloadUnitsAndGiveEachUpTo5Seconds) {
  SdkSettings s = DefaultSettings();
  s.APPLOVIN_AD_UNIT.push_back(Unit("inter2", "i2", AdUnitType::Interstitial));
  s.APPLOVIN_AD_UNIT.back().IsPreload = true;
  engine::SimulatedAdNetworkScript script;
  script.units["i2"].fillRate = 0;
  BuildAndStart(s, script);
  bool done = false;
  // The coroutine reads its captures through the lambda object, so run must be a named variable
  // that outlives the task; a temporary would be gone at the first resume.
  auto run = [&]() -> engine::Task {
    co_await max->PreloadInterstitial();
    done = true;
  };
  float start = Now();
  max->StartCoroutine(run());
  ASSERT_TRUE(Until([&] { return done; }, 10));
  EXPECT_NEAR(Now() - start, 5.0, 0.051) << "a failed load costs the whole budget";
  EXPECT_EQ(network->LoadCalls("i1"), 0);
  EXPECT_EQ(network->LoadCalls("i2"), 1);

  done = false;
  auto rewards = [&]() -> engine::Task {
    co_await max->PreloadRewarded();
    done = true;
  };
  max->StartCoroutine(rewards());
  Step(kDt);
  EXPECT_TRUE(done) << "no preload unit: it ends at once";
}

}  // namespace
