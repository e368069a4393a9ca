/*
 * Checks what the ads report to analytics and attribution, and how ads behave when the app goes to
 * the background and returns. Most tests script a simulated ad network, start the SDK with its
 * analytics managers, play an ad through to its callback and read the sent lines back from the
 * service recorder. One test raises the ad callbacks directly to cover the formats without playing
 * ads. The last two work on the simulated network itself, which delivers on a thread of its own.
 * The stored ad counters are shared state, so some tests set them before the start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <type_traits>

#include "sdk/analytics/AnalyticsManager.h"
#include "sdk/analytics/AppsflyerManager.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using engine::AdFormat;
using Line = engine::ServiceRecorder::Line;

namespace {

// The ads facade with the analytics managers beside it.
class AdAnalyticsTest : public SdkFixture {
 protected:
  // The order matters: the SDK is built, the managers are created and initialised, and only then
  // do the ads start, so that the first ad events already have listeners.
  void StartWithAnalytics(SdkSettings s = DefaultSettings(), engine::SimulatedAdNetworkScript script = {}) {
    s.AD_DEBUG_LOG_ENABLE = false;
    Build(std::move(s), std::move(script));
    engine::GameObject* g = nullptr;
    {
      // The object is built inside the scope and woken after it, so all three managers are
      // attached before any of them wakes.
      engine::BuildScope scope;
      g = engine::GameObject::Create("Analytics");
      g->AddComponent<FirebaseManager>();
      g->AddComponent<AppsflyerManager>();
      g->AddComponent<AnalyticsManager>();
    }
    engine::BuildScope::Wake(g);
    AnalyticsManager::Instance()->Initialize();
    ASSERT_TRUE(Until([] { return AnalyticsManager::IsInitialized == true; }, 5));
    Start();
    // Drops the lines of the start-up, so that index 0 of an event in a test is the test's own
    // first one.
    engine::ServiceRecorder::Get().Clear();
  }
  static std::vector<Line> Ad(const std::string& name) { return engine::ServiceRecorder::Get().Find("analytics", "event", name); }
  // Collects the names in the order of the recorded line. Comparing the result with a vector
  // therefore checks the order of the parameters as well as their presence.
  static std::vector<std::string> Keys(const Line& l) {
    std::vector<std::string> k;
    for (auto& [key, v] : l["params"].items()) k.push_back(key);
    return k;
  }
  // Gives the latest value, since a property may be set many times, and an empty text if it was
  // never set.
  static std::string Property(const std::string& name) {
    auto p = engine::ServiceRecorder::Get().Find("analytics", "user_property", name);
    return p.empty() ? "" : p.back()["value"].get<std::string>();
  }
};

TEST(AdAnalyticsRoundTime, LoadTimesAreMadeWhole) {
  // Fractions are cut off, so 2.9 becomes 2, but a time between 0 and 1 is raised to 1 so that a
  // quick load does not read as none. Zero and negative times give 0.
  for (auto [t, expected] : {std::pair{0.4f, 1}, {0.0f, 0}, {-1.0f, 0}, {1.0f, 1}, {2.9f, 2}, {3.7f, 3}})
    EXPECT_EQ(AdsManagerTrackingEvent::RoundTime(t), expected) << t;
}

TEST_F(AdAnalyticsTest, InterstitialStagesAreLoggedInTheirOrderAndCounted) {
  // Starting at 2 makes the lifetime count end at 3 while the total ends at 1, so the two cannot
  // be mistaken for each other.
  DataSdkManager::UserData::SetAdInterstitial(2);
  engine::SimulatedAdNetworkScript script;
  // Under a second on purpose: it has to be logged as "1" below.
  script.defaults.loadLatency = 0.4;
  script.defaults.closeAfter = 1;
  StartWithAnalytics(DefaultSettings(), script);
  auto unit = max->GetInterstitialByName("");
  ASSERT_TRUE(LoadReady(unit));
  auto load = Ad("ad_inters_load_success");
  ASSERT_EQ(load.size(), 1u);
  EXPECT_EQ(Keys(load[0]), (std::vector<std::string>{"ad_unit_name", "duration", "ad_source"}));
  EXPECT_EQ(load[0]["params"]["ad_unit_name"], "i1");
  EXPECT_EQ(load[0]["params"]["duration"], "1");
  EXPECT_EQ(load[0]["params"]["ad_source"], "SimNetwork");
  EXPECT_EQ(Keys(Ad("ad_inters_load").at(0)), (std::vector<std::string>{"ad_unit_name"}));

  ShowResult r;
  max->ShowInterstitial("level_win", "", 0, 0, r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
  EXPECT_EQ(Keys(Ad("ad_inters_show").at(0)), (std::vector<std::string>{"ad_placement"}))
      << "a show request has no unit yet";
  auto shown = Ad("ad_inters_show_success");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Keys(shown[0]), (std::vector<std::string>{"ad_placement", "ad_unit_name", "ad_source"}));
  // With at(0), a missing event throws and fails the test, where plain indexing would read past
  // the end.
  auto done = Ad("ad_inters_show_completed").at(0);
  EXPECT_EQ(Keys(done), (std::vector<std::string>{"ad_unit_name", "ad_placement", "status"}));
  EXPECT_EQ(done["params"]["status"], "ShowOk");
  EXPECT_EQ(DataSdkManager::UserData::AdInterstitial(), 3);
  // User properties are sent as text, while the stored counter beside them is a number.
  EXPECT_EQ(Property("ad_interstitial"), "3") << "the third interstitial ever";
  EXPECT_EQ(Property("ad_total"), "1");
  EXPECT_EQ(DataSdkManager::UserData::AdTotal(), 1);

  // Revenue: a typed impression to the analytics service and a record to attribution.
  auto impression = Ad("ad_impression");
  ASSERT_EQ(impression.size(), 1u);
  EXPECT_EQ(Keys(impression[0]),
            (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "currency", "value"}));
  EXPECT_EQ(impression[0]["params"]["ad_platform"], "AppLovin");
  EXPECT_EQ(impression[0]["params"]["ad_format"], "Interstitial");
  // The amount has to go out as a number. The recorder keeps each parameter's type, so a value
  // sent as text would be caught here.
  EXPECT_EQ(impression[0]["types"]["value"], "double");
  auto rev = engine::ServiceRecorder::Get().Find("attribution", "ad_revenue");
  ASSERT_EQ(rev.size(), 1u);
  // The placement given to the show call has to travel with the ad as far as the attribution
  // record.
  EXPECT_EQ(rev[0]["params"]["placement"], "level_win");
  EXPECT_EQ(rev[0]["params"]["country"], "US");
}

// Every ad event of every format, with its parameters in their order. A record with no
// unit (a show request, a request refused before its unit was found) has no unit id
// and no source, and those parameters are left out; an empty text is still sent.
template <class F>
struct RaiseAll {
  // Raises the whole set for one format. The completed event goes out twice, first with a unit and
  // then without, and the rows of the test pick them by index 0 and 1.
  static void Run(AdUnitType type) {
    const AdData unit{"plc", "u1", type, "Src"};
    const AdData noUnit = AdData::PlacementOnly("plc", type);
    F::OnLoadEvent.Raise(unit);
    // The times are chosen for their rounding: 2.5 is logged as "2", and the 0.2 of the failure as
    // "1".
    F::OnLoadedEvent.Raise(unit, 2.5f);
    F::OnLoadedFailedEvent.Raise(unit, 0.2f, "No fill");
    F::OnDisplayEvent.Raise(noUnit);
    // The source is empty here but the unit is known, so the parameter must be sent with an empty
    // value and not dropped.
    F::OnDisplayedEvent.Raise(AdData{"plc", "u1", type, ""});
    // Decided at compile time: a format without this event, such as the banner, skips the line
    // instead of failing to compile.
    if constexpr (requires { F::OnDisplayFailedEvent; }) F::OnDisplayFailedEvent.Raise(unit, "Boom");
    // The rewarded event carries one more argument, the earned flag, so it needs its own calls.
    if constexpr (std::is_same_v<F, AdsManagerCallbacks::Rewarded>) {
      F::OnDisplayCompletedEvent.Raise(unit, AdShowStatus::ShowOk, true);
      F::OnDisplayCompletedEvent.Raise(noUnit, AdShowStatus::SdkNotInit, false);
    } else {
      F::OnDisplayCompletedEvent.Raise(unit, AdShowStatus::ShowOk);
      F::OnDisplayCompletedEvent.Raise(noUnit, AdShowStatus::SdkNotInit);
    }
  }
};

TEST_F(AdAnalyticsTest, EveryAdEventCarriesItsParametersAndNoMissingOnes) {
  StartWithAnalytics();
  RaiseAll<AdsManagerCallbacks::Banner>::Run(AdUnitType::Banner);
  RaiseAll<AdsManagerCallbacks::OpenAd>::Run(AdUnitType::OpenAd);
  RaiseAll<AdsManagerCallbacks::Interstitial>::Run(AdUnitType::Interstitial);
  RaiseAll<AdsManagerCallbacks::Rewarded>::Run(AdUnitType::Reward);
  using P = std::vector<std::pair<std::string, std::string>>;
  struct Row {
    std::string event;
    // Only the completed event uses index 1, for its second raise without a unit.
    size_t index;  // which of the event's lines
    P params;
  };
  // The expected lists are ordered, and the order differs between formats, which is why several of
  // them hold the same parameters in another sequence.
  const P load{{"ad_unit_name", "u1"}};
  const P loaded{{"ad_unit_name", "u1"}, {"duration", "2"}, {"ad_source", "Src"}};
  const P failed{{"ad_unit_name", "u1"}, {"duration", "1"}, {"message", "No fill"}};
  const P show{{"ad_placement", "plc"}};
  const P successPlacementFirst{{"ad_placement", "plc"}, {"ad_unit_name", "u1"}, {"ad_source", ""}};
  const P successUnitFirst{{"ad_unit_name", "u1"}, {"ad_placement", "plc"}, {"ad_source", ""}};
  const P showFailedUnitFirst{{"ad_unit_name", "u1"}, {"ad_placement", "plc"}, {"ad_source", "Src"}, {"message", "Boom"}};
  const P completedPlacementFirst{{"ad_placement", "plc"}, {"ad_unit_name", "u1"}, {"status", "ShowOk"}};
  const P completedUnitFirst{{"ad_unit_name", "u1"}, {"ad_placement", "plc"}, {"status", "ShowOk"}};
  // A refused show never had a unit, so only the placement and the status remain.
  const P refused{{"ad_placement", "plc"}, {"status", "SdkNotInit"}};
  std::vector<Row> rows;
  // Seven rows for each of the four formats make 28, and the three show-failed rows below bring
  // the list to 31.
  for (const std::string f : {"banner", "openad", "inters", "reward"}) {
    rows.push_back({"ad_" + f + "_load", 0, load});
    rows.push_back({"ad_" + f + "_load_success", 0, loaded});
    rows.push_back({"ad_" + f + "_load_failed", 0, failed});
    rows.push_back({"ad_" + f + "_show", 0, show});
    const bool placementFirst = f == "banner" || f == "openad";
    // Interstitials mix the two orders: the placement comes first on show success but the unit
    // first on completion. Rewarded ads put the unit first in both.
    rows.push_back({"ad_" + f + "_show_success", 0, f == "reward" ? successUnitFirst : successPlacementFirst});
    rows.push_back({"ad_" + f + "_show_completed", 0, placementFirst ? completedPlacementFirst : completedUnitFirst});
    rows.push_back({"ad_" + f + "_show_completed", 1, refused});
  }
  // Written out in place because no other row has this order, with the placement first and a
  // message at the end.
  rows.push_back({"ad_openad_show_failed", 0,
                  {{"ad_placement", "plc"}, {"ad_unit_name", "u1"}, {"ad_source", "Src"}, {"message", "Boom"}}});
  rows.push_back({"ad_inters_show_failed", 0, showFailedUnitFirst});
  rows.push_back({"ad_reward_show_failed", 0, showFailedUnitFirst});
  EXPECT_TRUE(Ad("ad_banner_show_failed").empty()) << "banners have no show-failed event";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event + " #" + std::to_string(row.index));
    auto lines = Ad(row.event);
    // Stops before the indexing below if the event was logged too few times.
    ASSERT_GT(lines.size(), row.index);
    const Line& l = lines[row.index];
    P got;
    // Each value is read as text; json throws on another type, so a number sent by mistake fails
    // the test.
    for (auto& [key, v] : l["params"].items()) got.emplace_back(key, v.get<std::string>());
    EXPECT_EQ(got, row.params);
  }
}

TEST_F(AdAnalyticsTest, AFailedRewardedShowLogsFailedThenCompletedAndCountsNothing) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  // The unit starts as a copy of the defaults, so it keeps the short load time and differs only in
  // failing to display.
  script.units["r1"] = script.defaults;
  script.units["r1"].displayFails = true;
  StartWithAnalytics(DefaultSettings(), script);
  auto unit = max->GetRewardedByName("");
  ASSERT_TRUE(LoadReady(unit));
  ShowResult r;
  max->ShowRewarded("win_bonus", "", 0, r.RewardCallback());
  // The caller gets its one answer even though nothing was displayed, so game code waiting on the
  // callback is not left hanging.
  ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
  auto failed = Ad("ad_reward_show_failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(Keys(failed[0]), (std::vector<std::string>{"ad_unit_name", "ad_placement", "ad_source", "message"}));
  EXPECT_EQ(Ad("ad_reward_show_completed").at(0)["params"]["status"], "ShowFailed");
  // The counters stand for ads that were displayed, so a failed display must leave both at zero.
  EXPECT_EQ(DataSdkManager::UserData::AdReward(), 0);
  EXPECT_EQ(DataSdkManager::UserData::AdTotal(), 0);
}

TEST_F(AdAnalyticsTest, ADisplayedRewardedCountsItselfThenTheFullAdTotal) {
  // Different starting values, 4 and 7, give 5 and 8, so a swapped counter or one raised twice
  // would be noticed.
  DataSdkManager::UserData::SetAdReward(4);
  DataSdkManager::UserData::SetAdTotal(7);
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  script.defaults.closeAfter = 0.5;
  StartWithAnalytics(DefaultSettings(), script);
  ASSERT_TRUE(LoadReady(max->GetRewardedByName("")));
  ShowResult r;
  max->ShowRewarded("win_bonus", "", 0, r.RewardCallback());
  ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
  auto shown = Ad("ad_reward_show_success");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(Keys(shown[0]), (std::vector<std::string>{"ad_unit_name", "ad_placement", "ad_source"}));
  EXPECT_EQ(DataSdkManager::UserData::AdReward(), 5);
  EXPECT_EQ(Property("ad_reward"), "5");
  EXPECT_EQ(DataSdkManager::UserData::AdTotal(), 8);
  EXPECT_EQ(Property("ad_total"), "8");
  EXPECT_EQ(DataSdkManager::UserData::AdInterstitial(), 0) << "a rewarded ad is no interstitial";
  // Empty means that the property was not sent at all, not that it was sent as zero.
  EXPECT_EQ(Property("ad_interstitial"), "");
}

// Runs the same test body for each invalid amount.
class AdAnalyticsRevenue : public AdAnalyticsTest, public ::testing::WithParamInterface<double> {};

TEST_P(AdAnalyticsRevenue, NegativeAndNaNRevenueLogOnlyTheErrorLine) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  script.defaults.revenue = GetParam();
  script.defaults.closeAfter = 0.5;
  StartWithAnalytics(DefaultSettings(), script);
  // Created before the ad is shown, so that the error line falls within the capture.
  LogCapture log;
  ASSERT_TRUE(LoadReady(max->GetInterstitialByName("")));
  ShowResult r;
  max->ShowInterstitial("level_win", "", 0, 0, r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
  EXPECT_TRUE(log.Contains("Paid i1: Revenue is invalid"));
  EXPECT_TRUE(Ad("ad_impression").empty());
  EXPECT_TRUE(engine::ServiceRecorder::Get().Find("attribution", "ad_revenue").empty());
}
// NaN needs a case of its own: every ordering comparison with it is false, so a check for less
// than zero alone would let it through.
INSTANTIATE_TEST_SUITE_P(Invalid, AdAnalyticsRevenue, ::testing::Values(-1.0, std::nan("")));

TEST_F(AdAnalyticsTest, WithTrackingOffNothingOfTheAdsIsLoggedAndAdsStillWork) {
  SdkSettings s = DefaultSettings();
  s.AD_TRACKING_DEFAULT = false;
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  script.defaults.closeAfter = 0.5;
  StartWithAnalytics(s, script);
  ASSERT_TRUE(LoadReady(max->GetInterstitialByName("")));
  ShowResult r;
  max->ShowInterstitial("level_win", "", 0, 0, r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
  // Tracking is only an observer: the show still has to run to its normal result.
  EXPECT_EQ(r.status, AdShowStatus::ShowOk);
  // Looks at every recorded line, not only at events, so user properties such as "ad_total" are
  // covered too. rfind with position 0 returns 0 only if the name begins with "ad_".
  for (const auto& l : engine::ServiceRecorder::Get().Lines())
    EXPECT_NE(l.value("name", "").rfind("ad_", 0), 0u) << l.dump();
  // The stored counter stays at zero as well, so the tracking switch covers the counting and not
  // just the sending.
  EXPECT_EQ(DataSdkManager::UserData::AdInterstitial(), 0);
}

// ---------------------------------------------------------------- return to the app

TEST_F(AdAnalyticsTest, OneLongAbsenceShowsOneAppOpenAdNotALoopOfThem) {
  SdkSettings s = DefaultSettings();
  s.SPLASH_LOADING_LITE_PREFAB = "Overlay";
  // The overlay has to be registered under the name in the settings before the prefabs are
  // preloaded below.
  engine::Templates::Register("Overlay", [](engine::GameObject& root) { root.AddComponent<SplashLoadingLite>(); });
  SetRemote("ad_openad_time_interval_show", "5");
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.2;
  script.defaults.closeAfter = 2;
  StartWithAnalytics(s, script);
  DataSdkManager::PreloadPrefabResources();
  AdsManager::IsCanShowBackOpenAd = true;
  // An interstitial just closed: its 0.5 s reset is pending when the player leaves.
  ASSERT_TRUE(LoadReady(max->GetInterstitialByName("")));
  // Both waiting times are set to zero, so that the interstitial is not held back for coming too
  // early in the run.
  SetRemote("ad_inters_time_play_to_show", "0");
  SetRemote("ad_inters_time_interval", "0");
  ShowResult inter;
  AdsManager::ShowInterstitialImmediately("level_win", "", inter.Callback());
  ASSERT_TRUE(Until([&] { return inter.calls == 1; }, 10));
  // Follows at once on the interstitial's callback, so the app is paused while that ad is still
  // being wound up.
  engine::Application::NotifyPause(true);
  Step(10, 0.25f);
  engine::Application::NotifyPause(false);
  // Two minutes is room for many ads that close after 2 s each. If closing one counted as a new
  // return to the app, the count below would climb well past one.
  Step(120, 0.1f);
  int openShows = 0;
  for (const auto& sh : network->Shows())
    if (sh.format == AdFormat::AppOpen) ++openShows;
  EXPECT_EQ(openShows, 1) << "each close must not show another app-open ad";
  EXPECT_FALSE(ads->_isReturnOpenAdShowing);
  // An ad flow that left the game stopped or slowed would show here, after everything has closed.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(AdAnalyticsTest, APausedAppRunsNoGameTime) {
  StartWithAnalytics();
  const float before = engine::Time::time();
  engine::Application::NotifyPause(true);
  // The world is still stepped for five seconds, so the unchanged time is due to the pause and not
  // to a lack of frames.
  Step(5);
  EXPECT_FLOAT_EQ(engine::Time::time(), before) << "scaled tasks and timers stand still in the background";
  engine::Application::NotifyPause(false);
  // Time must move again after the return; otherwise a clock that had stopped for good would pass
  // the check above.
  Step(1);
  EXPECT_GT(engine::Time::time(), before);
}

// ---------------------------------------------------------------- the network's thread

TEST_F(AdAnalyticsTest, TheNetworkDeliversWhileTheMainThreadRunsItsFrame) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  Build(DefaultSettings(), script);
  // A listener that waits for the main thread to reach a later phase of the same frame:
  // in lockstep delivery this could never happen.
  std::atomic<bool> mainReachedLate{false}, overlapped{false};
  const auto mainId = std::this_thread::get_id();
  // Marks that the main thread has come to PreRender. The listener waits for this mark on the
  // network's thread, which works only if both threads run at the same time.
  engine::Connection hook = engine::World::Get().ConnectPhaseHook(engine::FramePhase::PreRender, [&] {
    mainReachedLate = true;
  });
  engine::FullscreenAdListener l;
  l.onLoaded = [&](const std::string&, const engine::AdInfo&) {
    // The listener must not be called on the main thread: it would then wait for a phase that its
    // own thread could not reach.
    EXPECT_NE(std::this_thread::get_id(), mainId);
    // The wait is limited to 2000 naps of one millisecond, about two seconds, so that a failure
    // ends the test instead of hanging it.
    for (int i = 0; i < 2000 && !mainReachedLate; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    overlapped = mainReachedLate.load();
  };
  auto sub = network->Subscribe(AdFormat::Interstitial, l);
  network->Load(AdFormat::Interstitial, "i1");
  for (int i = 0; i < 10 && !overlapped; ++i) {
    // Cleared before every frame, so that the mark of an earlier frame cannot pass for an overlap
    // in this one.
    mainReachedLate = false;
    Step(kDt);
  }
  // Both hooks refer to local variables of this test, so they are cut before those go out of
  // scope.
  sub.Disconnect();
  hook.Disconnect();
  EXPECT_TRUE(overlapped);
}

TEST_F(AdAnalyticsTest, ALateRewardForAReplacedShowCanBeScripted) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  script.defaults.closeAfter = 0.5;
  // Without a value the script sends no reward, so the ones counted below come from the SendReward
  // calls alone.
  script.defaults.rewardAfterClose.reset();  // the network never rewards by itself
  BuildAndStart(DefaultSettings(), script);
  std::atomic<int> rewards{0};
  engine::FullscreenAdListener l;
  // Counts at the network's own listener and not in the show callback, which has already answered
  // by then. The count is atomic because the listener runs on the network's thread.
  l.onRewardReceived = [&](const std::string&, const engine::AdReward&, const engine::AdInfo&) { ++rewards; };
  auto sub = network->Subscribe(AdFormat::Rewarded, l);
  auto unit = max->GetRewardedByName("");
  for (int show = 0; show < 2; ++show) {
    ASSERT_TRUE(LoadReady(unit));
    ShowResult r;
    max->ShowRewarded("win_bonus", "", 0, r.RewardCallback());
    ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
    // The show closed without a reward, so it is reported as not earned even though one arrives
    // later.
    EXPECT_FALSE(r.earned);
  }
  // The second argument counts shows back from the latest, so 1 is the first of the two and 0 the
  // last. The third is the delay in seconds.
  network->SendReward("r1", 1, 0.2);  // for the first show, which the second replaced
  network->SendReward("r1", 0, 0.3);  // and twice for the latest
  network->SendReward("r1", 0, 0.4);
  // One second outlasts the longest delay of 0.4 s, so all three rewards have arrived before the
  // listener is cut.
  Step(1);
  sub.Disconnect();
  // Three rewards for two shows: the simulated network passes on late and repeated rewards as they
  // are scripted, without filtering them.
  EXPECT_EQ(rewards.load(), 3);
  auto shows = network->Shows();
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_TRUE(shows[0].rewardSent);
  EXPECT_TRUE(shows[1].rewardSent);
}

}  // namespace
