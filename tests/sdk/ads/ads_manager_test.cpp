/*
 * Exercises the AdsManager facade from start-up to the app-open ad shown on return to the app,
 * against a scripted ad network and simulated time. Tests set remote values and settings, start
 * everything through StartWith, load the units they need, then request a show and step until its
 * callback has answered. Units have a name used by the facade and an id used by the network:
 * "inter" is i1, "reward" is r1 and "open" is o1. Timing checks probe just below a limit and at
 * it, since a value equal to the limit passes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/resources.h"
#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using engine::AdFormat;

namespace {

// StartWith overwrites the load latency and close time in script.defaults, so a test that needs
// other timings must put them in script.units, which it leaves alone. With these defaults a load
// takes 0.1 s and a show closes after 1 s, which is what the Until limits in the tests are chosen
// around.
class AdsManagerTest : public SdkFixture {
 protected:
  void StartWith(SdkSettings s = DefaultSettings(), engine::SimulatedAdNetworkScript script = {}) {
    script.defaults.loadLatency = 0.1;
    script.defaults.closeAfter = 1.0;
    BuildAndStart(s, script);
    inter = max->GetInterstitialByName("inter");
    reward = max->GetRewardedByName("reward");
    open = max->GetOpenAdByName("open");
  }
  // An interstitial request through the show rules; steps until it has answered.
  AdShowStatus Interstitial(const char* placement = "level_win") {
    ShowResult r;
    AdsManager::ShowInterstitial(placement, nullptr, 0, r.Callback());
    // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions that return
    // void. If the wait runs out, the status a ShowResult starts with is returned.
    EXPECT_TRUE(Until([&] { return r.calls > 0; }, 10));
    return r.status;
  }
  AbstractNetworkManager::InterPtr inter;
  AbstractNetworkManager::RewardPtr reward;
  AbstractNetworkManager::OpenAdPtr open;
};

// Two requests made during the start-up share one sequence, yet both callbacks run. A third
// request made afterwards is answered inside the call, with no step in between.
TEST_F(AdsManagerTest, StartUpWaitsForEveryManagerAndLogsTheirStates) {
  LogCapture log;
  Build();
  int ready = 0;
  remote->Initialize();
  ads->Initialize([&] { ++ready; });
  ads->Initialize([&] { ++ready; });
  EXPECT_EQ(log.Count("AdsManager: Initializing"), 1) << "one start-up sequence at a time";
  ASSERT_TRUE(Until([] { return AdsManager::IsInitialized.has_value(); }, 15));
  EXPECT_EQ(AdsManager::IsInitialized, true);
  EXPECT_EQ(ready, 2);
  // One True among the three states: a single network is active in the default settings, and the
  // others answer False without making the whole start-up fail.
  EXPECT_TRUE(log.Contains("AdsManager: Initialized - False True False"));
  ads->Initialize([&] { ++ready; });
  EXPECT_EQ(ready, 3) << "called at once after the start-up";
}

TEST_F(AdsManagerTest, ANetworkThatNeverAnswersEndsTheStartUpAfterItsWaitsAsFalse) {
  engine::SimulatedAdNetworkScript script;
  script.initNever = true;
  Build(DefaultSettings(), script);
  remote->Initialize();
  float start = Now();
  ads->Initialize();
  ASSERT_TRUE(Until([] { return AdsManager::IsInitialized.has_value(); }, 20));
  // An optional with a value means the start-up has ended; the value tells how. A silent network
  // therefore has to end as false, not stay empty, or code waiting for has_value would wait for
  // ever.
  EXPECT_EQ(AdsManager::IsInitialized, false);
  EXPECT_NEAR(Now() - start, 10.0, 0.11);
}

TEST_F(AdsManagerTest, InterstitialGatesCountRealTimeAndEqualValuesPass) {
  SetRemote("ad_inters_time_interval", "30");
  StartWith();
  ASSERT_TRUE(LoadReady(inter));
  ASSERT_EQ(Interstitial(), AdShowStatus::ShowOk);
  // The interval runs from the moment the ad was displayed, not from its close about a second
  // later. With 30 s set, a request at 29 s is refused and one at 30 s passes.
  const float displayed = ads->_lastIntersDisplayedTime;
  ASSERT_GT(displayed, 0);
  engine::Time::setTimeScale(0);  // a paused game: the gates still count real time
  Until([&] { return Now() >= displayed + 29; }, 40);
  // The first show used up its ad. Loading another makes sure that the refusal below comes from
  // the gate and not from a missing ad.
  ASSERT_TRUE(LoadReady(inter));
  LogCapture log;
  EXPECT_EQ(Interstitial(), AdShowStatus::NotPassRequire);
  EXPECT_TRUE(log.Contains("AdsManager:ShowInterstitial: Not eligible to show interstitial: [Interval: 29"));
  Until([&] { return Now() >= displayed + 30; }, 5);
  EXPECT_EQ(Interstitial(), AdShowStatus::ShowOk);
}

// The parameter is true for a first run and false for a later one.
class PlayTimeGate : public AdsManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayTimeGate, UsesTheLargerFirstRunValueOnTheFirstRunOnly) {
  const bool firstRun = GetParam();
  // A stored user id is what makes this a later run. It must be written before StartWith; the
  // assertion below confirms that it was taken into account.
  if (!firstRun) engine::PlayerPrefs::SetString(Keys::Prefs::UserId, "someone");
  SetRemote("ad_inters_time_play_to_show", "60");
  SetRemote("ad_inters_time_first_open_to_show", "120");
  StartWith();
  ASSERT_EQ(DataSdkManager::IsFirstOpen(), firstRun);
  const float gate = firstRun ? 120.0f : 60.0f;
  ASSERT_TRUE(LoadReady(inter));
  // The gate is compared with the running clock itself: on a first run the request at 119 s is
  // refused and the one at 120 s passes, on a later run the same happens at 59 s and 60 s.
  Until([&] { return Now() >= gate - 1; }, 130, 0.5f);
  EXPECT_EQ(Interstitial(), AdShowStatus::NotPassRequire);
  Until([&] { return Now() >= gate; }, 5);
  EXPECT_EQ(Interstitial(), AdShowStatus::ShowOk);
}
INSTANTIATE_TEST_SUITE_P(Runs, PlayTimeGate, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FirstRun" : "LaterRun"; });

TEST_F(AdsManagerTest, ARewardedAdWatchedToItsRewardHoldsInterstitialsBackAndAnEarlyCloseDoesNot) {
  SetRemote("ad_inters_time_reduce_reward", "20");
  engine::SimulatedAdNetworkScript script;
  // Set per unit, because StartWith replaces the defaults. The entry needs its own latency and
  // close time for the same reason.
  script.units["r1"].loadLatency = 0.1;
  script.units["r1"].closeAfter = 1.0;
  script.units["r1"].rewardAfterClose.reset();  // closed before the reward
  StartWith(DefaultSettings(), script);
  ASSERT_TRUE(LoadReady(inter));
  ASSERT_TRUE(LoadReady(reward));
  ShowResult r;
  AdsManager::ShowRewarded("win_bonus", r.RewardCallback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 5));
  EXPECT_EQ(r.status, AdShowStatus::ShowOk);
  EXPECT_FALSE(r.earned);
  EXPECT_EQ(Interstitial(), AdShowStatus::ShowOk) << "an early close does not hold interstitials back";

  engine::SimulatedAdUnitScript rewarding;
  rewarding.loadLatency = 0.1;
  rewarding.closeAfter = 1.0;
  // The new script goes in before the next load, so the second rewarded ad is the one that pays
  // out.
  network->SetUnitScript("r1", rewarding);
  ASSERT_TRUE(LoadReady(reward));
  // The interstitial shown above is spent, so another is loaded; otherwise the refusal below could
  // not be put down to the reward's 20 s hold.
  ASSERT_TRUE(LoadReady(inter));
  ShowResult r2;
  AdsManager::ShowRewarded("win_bonus", r2.RewardCallback());
  ASSERT_TRUE(Until([&] { return r2.calls > 0; }, 5));
  EXPECT_TRUE(r2.earned);
  EXPECT_EQ(Interstitial(), AdShowStatus::NotPassRequire);
  Step(20);
  EXPECT_EQ(Interstitial(), AdShowStatus::ShowOk);
}

TEST_F(AdsManagerTest, APositiveStepThresholdHoldsInterstitialsBackUntilTheCounterReachesIt) {
  SetRemote("ad_inters_step", "2");
  StartWith();
  ASSERT_TRUE(LoadReady(inter));
  EXPECT_EQ(Interstitial(), AdShowStatus::NotPassRequire);
  // The counter goes from 0 to 2, equal to the threshold, and that is enough. The show then puts
  // it back to 0, so the next interstitial needs two more steps.
  AdsManager::IncreaseStepInterstitial(2);
  EXPECT_EQ(Interstitial(), AdShowStatus::ShowOk);
  EXPECT_EQ(DataSdkManager::UserData::StepInterstitial(), 0) << "the counter starts again";
}

// No interstitial is loaded beforehand. The first request allows no wait, so it ends as not
// available and the start callback stays silent. The second passes an extra 3 s, and the ad, which
// needs 0.1 s to load, arrives in that time.
TEST_F(AdsManagerTest, TheStartCallbackRunsWhenTheAdIsReadyOrAWaitIsAllowed) {
  StartWith();
  int started = 0;
  ShowResult r;
  AdsManager::ShowInterstitial("level_win", [&] { ++started; }, 0.5f, r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 2));
  EXPECT_EQ(started, 0);
  EXPECT_EQ(r.status, AdShowStatus::AdNotAvailable);
  ShowResult w;
  AdsManager::ShowInterstitial("level_win", 3.0f, [&] { ++started; }, 0.5f, w.Callback());
  // Checked before any step: when a wait is allowed, the start callback runs inside the call,
  // before the ad is there.
  EXPECT_EQ(started, 1);
  ASSERT_TRUE(Until([&] { return w.calls > 0; }, 10));
  EXPECT_EQ(w.status, AdShowStatus::ShowOk);
}

TEST_F(AdsManagerTest, AFailedRewardedAdFallsBackToAnInterstitialThatCountsAsEarned) {
  StartWith();
  // Loaded while still online, since an ad already in memory can be shown without a connection.
  // The rewarded unit is deliberately not loaded.
  ASSERT_TRUE(LoadReady(inter));
  SetOffline(true);
  ShowResult r;
  AdsManager::ShowRewarded("ingame_bootster_BurnBosses", r.RewardCallback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 5));
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.status, AdShowStatus::ShowOk);
  EXPECT_TRUE(r.earned);
  auto shows = network->Shows();
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].format, AdFormat::Interstitial);

  ShowResult noBackup;
  AdsManager::ShowRewarded("win_bonus", noBackup.RewardCallback(), false);
  ASSERT_TRUE(Until([&] { return noBackup.calls > 0; }, 2));
  EXPECT_EQ(noBackup.status, AdShowStatus::NoInternet);
}

TEST_F(AdsManagerTest, ADoubleTapOnARewardedAdGetsNoStandInInterstitialOnTop) {
  StartWith();
  ASSERT_TRUE(LoadReady(inter));
  ASSERT_TRUE(LoadReady(reward));
  ShowResult first, second;
  AdsManager::ShowRewarded("win_bonus", first.RewardCallback());
  Step(kDt);
  AdsManager::ShowRewarded("win_bonus", second.RewardCallback());
  ASSERT_TRUE(Until([&] { return first.calls > 0 && second.calls > 0; }, 5));
  Step(2);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_TRUE(first.earned);
  EXPECT_EQ(second.status, AdShowStatus::AdBusyShowing);
  EXPECT_FALSE(second.earned);
  EXPECT_EQ(network->Shows().size(), 1u) << "one rewarded show, no interstitial";
}

TEST_F(AdsManagerTest, WithoutAManagerEveryShowAnswersNoMediation) {
  SdkSettings s = DefaultSettings();
  s.INTERS_NETWORK = s.REWARD_NETWORK = s.OPENAD_NETWORK = s.BANNER_NETWORK = AdNetwork::None;
  StartWith(s);
  ShowResult a, b, c, d;
  AdsManager::ShowInterstitial("level_win", nullptr, 0, a.Callback());
  AdsManager::ShowRewarded("win_bonus", b.RewardCallback());
  AdsManager::ShowOpenAd("splash_loading", "", c.Callback());
  AdsManager::ShowInterstitialImmediately("back_menu", "", d.Callback());
  // No step separates the requests from this check, so all four answers must come inside the
  // calls.
  for (auto* r : {&a, &b, &c, &d}) EXPECT_EQ(r->status, AdShowStatus::NoMediation);
  EXPECT_FALSE(b.earned);
  AdsManager::ShowBanner("main");
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Banner), (std::pair<float, float>{0, 0}));
}

// At 480 dpi one density-independent unit is 480 / 160 = 3 pixels, so a 320 x 50 banner becomes
// 960 x 150. The leaderboard's 728 units give 2184, wider than the 1080 screen, and are not cut
// down.
TEST_F(AdsManagerTest, BannerSizesInPixels) {
  engine::Device::SetScreen(1080, 1920, 480);
  StartWith();
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::MREC), (std::pair<float, float>{900, 750}));
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Banner), (std::pair<float, float>{960, 150}));
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Leaderboard), (std::pair<float, float>{2184, 270}));
  engine::Device::SetScreen(1080, 600, 480);
  // 15% of the 600 pixel height is 90, less than the banner's 150, so the height is cut to 90
  // while the width stays at 960.
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Banner), (std::pair<float, float>{960, 90})) << "15% cap";
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::MREC).second, 750) << "no cap for MRECs";
  EXPECT_EQ(AdsManager::GetBannerSizeInPx(AdUnitSize::Adaptive).first, 1080) << "full width";
  // The safe area starts 30 pixels above the bottom edge and is 520 high, which leaves 600 - 30 -
  // 520 = 50 at the top. The height grows by the inset of the edge the banner sits on, unless the
  // last argument is true.
  engine::Device::SetSafeArea({0, 30, 1080, 520});
  EXPECT_FLOAT_EQ(AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::Top, false), 90 + 50);
  EXPECT_FLOAT_EQ(AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::Bottom, false), 90 + 30);
  EXPECT_FLOAT_EQ(AdsManager::GetBannerHeightInPx(AdUnitSize::Banner, AdUnitPosition::Bottom, true), 90);
  // The screen values are static and would otherwise carry over into later tests.
  engine::Device::ResetForTests();
}

TEST_F(AdsManagerTest, TheSplashAdCheckFollowsSessionAndType) {
  SdkSettings s = DefaultSettings();
  s.SPLASH_INTERS_NAME = "inter";
  s.SPLASH_OPENAD_NAME = "open";
  StartWith(s);
  // Both outputs are read only after a call that returned true; type has no value before that.
  AdUnitType type;
  std::string name;
  DataSdkManager::UserData::SetSessionCount(1);
  // Remote values changed after the start count at the next check. Session 1 is below the
  // threshold of 2, and session 2 meets it.
  SetRemote("ad_splash_show_from_session", "2");
  EXPECT_FALSE(AdsManager::IsShowSplashAd(type, name));
  DataSdkManager::UserData::SetSessionCount(2);
  EXPECT_TRUE(AdsManager::IsShowSplashAd(type, name));
  EXPECT_EQ(type, AdUnitType::OpenAd);
  EXPECT_EQ(name, "open");
  SetRemote("ad_splash_type", "1");
  EXPECT_TRUE(AdsManager::IsShowSplashAd(type, name));
  EXPECT_EQ(type, AdUnitType::Interstitial);
  EXPECT_EQ(name, "inter");
  // The splash type is still interstitial at this point, so switching interstitials off leaves no
  // splash ad to show.
  SetRemote("ad_inters_active", "false");
  EXPECT_FALSE(AdsManager::IsShowSplashAd(type, name));
}

TEST_F(AdsManagerTest, AutoPreloadLoadsTheSplashAdAndEveryPreloadUnitOnce) {
  SdkSettings s = DefaultSettings();
  s.AD_AUTO_PRELOAD_ENABLE = true;
  s.SPLASH_OPENAD_NAME = "open";
  for (auto& u : s.APPLOVIN_AD_UNIT) u.IsPreload = true;
  StartWith(s);
  ASSERT_TRUE(Until([&] { return inter->IsReadyToShow() && reward->IsReadyToShow() && open->IsReadyToShow(); }, 10));
  AdsManager::PreloadAdsManually();  // the preload runs once per run
  Step(1);
  // "open" is both the splash ad and a preload unit, and the preload is requested a second time by
  // hand, yet its id is loaded once.
  EXPECT_EQ(network->LoadCalls("o1"), 1);
  EXPECT_EQ(network->LoadCalls("i1"), 1);
}

struct SplashWaitCase {
  const char* remote;
  float waits;  // seconds the preload waits for a splash ad that never loads
};
// The splash unit o1 never answers, so the time-out alone can let the preload go on. The first
// load of i1 marks that moment.
class SplashAdTimeOut : public AdsManagerTest, public ::testing::WithParamInterface<SplashWaitCase> {};

// A remote time-out that is no time falls back to the settings' one; one past any splash
// waits a minute at the most, where a float could not even hold it.
TEST_P(SplashAdTimeOut, AValueThatIsNoTimeOrPastAnySplashStillEndsTheWait) {
  SdkSettings s = DefaultSettings();
  s.AD_AUTO_PRELOAD_ENABLE = true;
  s.SPLASH_OPENAD_NAME = "open";
  s.SPLASH_AD_LOAD_TIMEOUT = 3;
  for (auto& u : s.APPLOVIN_AD_UNIT) u.IsPreload = true;
  engine::SimulatedAdNetworkScript script;
  script.units["o1"].loadNeverAnswers = true;
  // Must be set before StartWith, because the automatic preload reads it once the start-up is
  // done.
  SetRemote("ad_splash_load_time_out", GetParam().remote);
  StartWith(s, script);
  const float start = Now();
  ASSERT_TRUE(Until([&] { return network->LoadCalls("i1") > 0; }, 90)) << "the rest of the preload runs";
  EXPECT_NEAR(Now() - start, GetParam().waits, 1.0f) << GetParam().remote;
}
// 1e300 is cut to 60 s; nan and -3 fall back to the 3 s from the settings; 8 is used as it is.
INSTANTIATE_TEST_SUITE_P(Values, SplashAdTimeOut,
                         ::testing::Values(SplashWaitCase{"1e300", 60}, SplashWaitCase{"nan", 3},
                                           SplashWaitCase{"-3", 3}, SplashWaitCase{"8", 8}));

TEST_F(AdsManagerTest, AManagerThatFinishesStartingAfterARefusedPreloadPreloadsAgain) {
  SdkSettings s = DefaultSettings();
  for (auto& u : s.APPLOVIN_AD_UNIT) u.IsPreload = true;
  engine::SimulatedAdNetworkScript script;
  script.initDelay = 40;  // later than the facade waits, and later than the whole preload
  StartWith(s, script);
  EXPECT_EQ(AdsManager::IsInitialized, false);
  LogCapture log;
  AdsManager::PreloadAdsManually();
  // The facade has already given up after about 10 s, and these 30 s let the manual preload run
  // into a network that is still starting.
  Step(30, 0.1f);
  EXPECT_TRUE(log.Contains("AppLovinManager:LoadInterstitial: Unable to load ad 'inter'. Reason: AdNetwork is not initialized"));
  EXPECT_FALSE(inter->IsReadyToShow());
  ASSERT_TRUE(Until([&] { return max->IsInitialized() == true; }, 15));
  // Nothing asks for a load again here: the manager's late start must by itself bring all three
  // units to ready.
  EXPECT_TRUE(Until([&] { return inter->IsReadyToShow() && reward->IsReadyToShow() && open->IsReadyToShow(); }, 30))
      << "one early failure does not end ads for the run";
}

// ---- return to the app

class ReturnToAppTest : public AdsManagerTest {
 protected:
  void SetUp() override {
    AdsManagerTest::SetUp();
    engine::Templates::Register("Overlay", [](engine::GameObject& root) { root.AddComponent<SplashLoadingLite>(); });
  }
  // Prepares a state in which a return after 30 s or more shows the app-open ad. Tests then change
  // one condition at a time, so this has to run before their own changes.
  void StartReady() {
    SdkSettings s = DefaultSettings();
    s.SPLASH_LOADING_LITE_PREFAB = "Overlay";
    SetRemote("ad_openad_time_interval_show", "30");
    StartWith(s);
    DataSdkManager::PreloadPrefabResources();
    AdsManager::IsCanShowBackOpenAd = true;
    ASSERT_TRUE(LoadReady(open));
  }
  // The player leaves the app for `seconds` and comes back.
  void Background(float seconds) {
    engine::Application::NotifyPause(true);
    Step(seconds, 0.5f);
    engine::Application::NotifyPause(false);
  }
  int OpenAdShows() const {
    int n = 0;
    for (const auto& s : network->Shows())
      if (s.format == AdFormat::AppOpen) ++n;
    return n;
  }
};

TEST_F(ReturnToAppTest, ALongEnoughAbsenceShowsTheAppOpenAdBehindTheOverlayAndRestoresTheBanner) {
  StartReady();
  AdsManager::ShowBanner("main");
  Step(0.5f);
  ASSERT_TRUE(network->View(AdFormat::Banner, "b1")->visible);
  std::string placement;
  Subscription sub(AdsManagerCallbacks::OpenAd::OnDisplayedEvent,
                   std::function<void(const AdData&)>([&](const AdData& d) { placement = d.Placement; }));
  // The request counter is a running total, so the test compares it with its value before the
  // absence.
  const int released = engine::Resources::UnloadRequests();
  Background(31);
  EXPECT_TRUE(ads->_isReturnOpenAdShowing);
  EXPECT_EQ(engine::Resources::UnloadRequests(), released + 1) << "the return releases the unused assets once";
  EXPECT_FALSE(network->View(AdFormat::Banner, "b1")->visible) << "banners leave while the ad is up";
  EXPECT_FALSE(coverObject->activeSelf() && cover->IsShowing());
  auto* overlay = DataSdkManager::IaaSettings::LiteSplashLoading();
  EXPECT_TRUE(overlay->IsShowing());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  ASSERT_TRUE(Until([&] { return !ads->_isReturnOpenAdShowing; }, 15));
  EXPECT_EQ(OpenAdShows(), 1);
  EXPECT_EQ(placement, "return_game");
  EXPECT_FALSE(overlay->IsShowing());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(network->View(AdFormat::Banner, "b1")->visible);
  // The cover object comes back one step after the overlay has gone, not in the same frame.
  Step(kDt);
  EXPECT_TRUE(coverObject->activeSelf());
}

// arrange runs after StartReady and breaks one condition; away is the absence in seconds.
struct NoAppOpenCase {
  const char* name;
  std::function<void()> arrange;
  float away;
};
class NoAppOpenAd : public ReturnToAppTest, public ::testing::WithParamInterface<NoAppOpenCase> {
 public:
  using SdkFixture::SetRemote;
};
// The first row changes nothing and stays away 29 s, one short of the limit. The others stay away
// 31 s, so only the condition they break can hold the ad back.
const NoAppOpenCase kNoAppOpenCases[] = {
    {"short absence", [] {}, 29},
    {"during the splash", [] { AdsManager::IsCanShowBackOpenAd = false; }, 31},
    {"ad removal", [] { DataSdkManager::SetRemoveAd(true); }, 31},
    {"switched off", [] { NoAppOpenAd::SetRemote("ad_openad_active", "false"); }, 31},
};

TEST_P(NoAppOpenAd, WhenAnyConditionFails) {
  const NoAppOpenCase& c = GetParam();
  SCOPED_TRACE(c.name);
  StartReady();
  c.arrange();
  const int released = engine::Resources::UnloadRequests();
  Background(c.away);
  Step(5);
  EXPECT_EQ(OpenAdShows(), 0);
  EXPECT_EQ(engine::Resources::UnloadRequests(), released) << "no return sequence, no release";
  EXPECT_FALSE(ads->_isReturnOpenAdShowing);
}
INSTANTIATE_TEST_SUITE_P(Cases, NoAppOpenAd, ::testing::ValuesIn(kNoAppOpenCases));

TEST_F(ReturnToAppTest, RightAfterAnyRewardedRequestTheReturnShowsNoAppOpenAd) {
  StartReady();
  ShowResult r;
  AdsManager::ShowRewarded("win_bonus", r.RewardCallback(), false);
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 2));
  EXPECT_EQ(r.status, AdShowStatus::AdNotAvailable);
  Background(31);
  Step(5);
  EXPECT_EQ(OpenAdShows(), 0);
  Background(31);
  Step(5);
  EXPECT_EQ(OpenAdShows(), 1) << "the flag was cleared by the first return";
}

TEST_F(ReturnToAppTest, TheAppPausedByAFullScreenAdShowsNoAppOpenAdOnResume) {
  StartReady();
  // Replaces the 30 s set by StartReady, so the length of the pause cannot be what holds the
  // app-open ad back.
  SetRemote("ad_openad_time_interval_show", "0");
  ASSERT_TRUE(LoadReady(inter));
  ShowResult r;
  AdsManager::ShowInterstitialImmediately("level_win", "", r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 5));
  Step(2);
  EXPECT_EQ(OpenAdShows(), 0);
}

}  // namespace
