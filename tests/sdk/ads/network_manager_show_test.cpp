/*
 * Checks how the network manager answers show requests: which status each gets, when it comes, and
 * that it comes once. A typical test scripts the simulated network, starts the SDK, gets a unit
 * ready, asks for a show and steps simulated time until the callback has filled a ShowResult.
 * Requests run on the main thread in a following frame, so a test has to step before it reads a
 * result. Some tests also hand reports to the network or manager themselves, to play duplicate,
 * late or foreign ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using engine::SimulatedNotification;
using Rewarded = AdsManagerCallbacks::Rewarded;
using Inter = AdsManagerCallbacks::Interstitial;

namespace {

// The two unit handles are filled by StartWith, so tests that call Build directly, because their
// network never starts, must not use them.
class NetworkManagerShowTest : public SdkFixture {
 protected:
  // Reload after show is off unless asked for, so a unit stays NotLoaded after its show and a test
  // can see that it was released.
  void StartWith(engine::SimulatedAdNetworkScript script = {}, bool reloadAfterShow = false) {
    SdkSettings s = DefaultSettings();
    for (auto& u : s.APPLOVIN_AD_UNIT) u.IsReloadAfterShow = reloadAfterShow;
    // These two defaults are set here for every started test. A test that needs another load
    // latency sets it on the unit's own entry in script.units, as the i1 and r1 cases below do.
    script.defaults.loadLatency = 0.1;
    script.defaults.closeAfter = 2.0;
    BuildAndStart(s, script);
    reward = max->GetRewardedByName("reward");
    inter = max->GetInterstitialByName("inter");
  }
  // Counts every show the network recorded for the unit since the start, whether or not the ad was
  // displayed.
  int ShowsOf(const std::string& id) const {
    int n = 0;
    for (const auto& s : network->Shows())
      if (s.adUnitId == id) ++n;
    return n;
  }
  AbstractNetworkManager::RewardPtr reward;
  AbstractNetworkManager::InterPtr inter;
};

// With ads removed and IS_NOAD_REMOVE_REWARD set, a rewarded request is paid without an ad. The
// network never starts here, which proves that this answer does not depend on it.
TEST_F(NetworkManagerShowTest, RemovedRewardedAdsCountAsWatchedAtOnceEvenBeforeTheNetworkStarts) {
  SdkSettings s = DefaultSettings();
  s.IS_NOAD_REMOVE_REWARD = true;
  engine::SimulatedAdNetworkScript script;
  script.initNever = true;
  Build(s, script);
  DataSdkManager::SetRemoveAd(true);
  int displays = 0;
  Subscription sub(Rewarded::OnDisplayEvent, std::function<void(const AdData&)>([&](const AdData& d) {
                     ++displays;
                     EXPECT_EQ(d.Placement, "get_energy");
                     // No ad unit took part, so the event carries the placement but no unit id.
                     // Listeners have to cope with the missing id.
                     EXPECT_FALSE(d.AdUnitId.has_value());
                   }));
  ShowResult r;
  max->ShowRewarded("get_energy", "", 0, r.RewardCallback());
  EXPECT_EQ(r.calls, 0) << "the request runs on the main thread in a following frame";
  Step(kDt);
  EXPECT_EQ(displays, 1);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.status, AdShowStatus::ShowOk);
  EXPECT_TRUE(r.earned);
}

// Fixes the order of the checks: the network's start is tested before ad removal, so the answer is
// SdkNotInit and not RemoveAd. Under the default settings a rewarded request gets no free reward
// either.
TEST_F(NetworkManagerShowTest, RequestsBeforeTheNetworkStartsAnswerSdkNotInitEvenWhenRemoved) {
  engine::SimulatedAdNetworkScript script;
  script.initNever = true;
  Build(DefaultSettings(), script);
  DataSdkManager::SetRemoveAd(true);
  ShowResult open, in, rw;
  max->ShowOpenAd("return_game", "", 0, open.Callback());
  max->ShowInterstitial("level_win", "", 0, 0, in.Callback());
  max->ShowRewarded("win_bonus", "", 0, rw.RewardCallback());
  Step(kDt);
  EXPECT_EQ(open.status, AdShowStatus::SdkNotInit);
  EXPECT_EQ(in.status, AdShowStatus::SdkNotInit);
  EXPECT_EQ(rw.status, AdShowStatus::SdkNotInit);
  EXPECT_FALSE(rw.earned);
}

TEST_F(NetworkManagerShowTest, RefusalsOnceStartedCarryTheirStatus) {
  StartWith();
  ShowResult removed, unknown;
  // Interstitials switched off by remote config are answered with the same status as removed ads.
  SetRemote("ad_inters_active", "false");
  max->ShowInterstitial("level_win", "", 0, 0, removed.Callback());
  Step(kDt);
  EXPECT_EQ(removed.status, AdShowStatus::RemoveAd);
  // Switched on again so that the next request gets past this check and reaches the lookup by
  // name.
  SetRemote("ad_inters_active", "true");
  LogCapture log;
  max->ShowInterstitial("level_win", "nope", 0, 0, unknown.Callback());
  Step(kDt);
  EXPECT_EQ(unknown.status, AdShowStatus::AdUnitNotExists);
  EXPECT_TRUE(log.Contains("AppLovinManager:ShowInterstitial: No ad unit found with the name 'nope'"));
  EXPECT_TRUE(log.Contains("AppLovinManager:ShowInterstitial: Ad 'nope' show execution completed. Status: AdUnitNotExists"));
}

// With a wait of 0 the request does not stay open for the load it starts. The player is refused
// now, and a later request can find the ad ready.
TEST_F(NetworkManagerShowTest, ANotReadyUnitAnswersAtOnceAndGetsALoad) {
  StartWith();
  ShowResult r, offline;
  max->ShowRewarded("win_bonus", "", 0, r.RewardCallback());
  Step(kDt);
  EXPECT_EQ(r.status, AdShowStatus::AdNotAvailable);
  EXPECT_EQ(r.calls, 1);
  // One frame is shorter than the 0.1 s load latency, so the load is seen while it is still
  // running.
  EXPECT_EQ(reward->Status, AdStatus::Loading) << "the refused request started a load";
  ASSERT_TRUE(Until([&] { return reward->IsReadyToShow(); }, 1));
  SetOffline(true);
  // The interstitial has not been loaded either, but offline the answer is NoInternet instead of
  // AdNotAvailable.
  max->ShowInterstitial("level_win", "", 0, 0, offline.Callback());
  Step(kDt);
  EXPECT_EQ(offline.status, AdShowStatus::NoInternet);
}

// Pins the order that game code can rely on: displayed, closed, the request's own callback, and
// the completed event last.
TEST_F(NetworkManagerShowTest, ARewardedAdWatchedToItsRewardEndsOnceWithEarnedTrue) {
  StartWith();
  ASSERT_TRUE(LoadReady(reward));
  std::vector<std::string> order;
  Subscription displayed(Rewarded::OnDisplayedEvent, std::function<void(const AdData&)>([&](const AdData& d) {
                           order.push_back("displayed");
                           EXPECT_EQ(d.Placement, "win_bonus");
                           EXPECT_EQ(d.AdSourceName, "SimNetwork");
                         }));
  Subscription closed(Rewarded::OnClosedEvent,
                      std::function<void(const AdData&)>([&](const AdData&) { order.push_back("closed"); }));
  Subscription completed(Rewarded::OnDisplayCompletedEvent,
                         std::function<void(const AdData&, AdShowStatus, bool)>([&](const AdData&, AdShowStatus s, bool e) {
                           order.push_back(std::string("completed:") + EnumName(s) + (e ? ":earned" : ""));
                         }));
  ShowResult r;
  max->ShowRewarded("win_bonus", "", 0, [&](AdShowStatus s, bool e) {
    order.push_back("callback");
    r.RewardCallback()(s, e);
  });
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 10));
  // Time goes on after the answer so that a second callback or event would show up in the checks
  // below.
  Step(1);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.status, AdShowStatus::ShowOk);
  EXPECT_TRUE(r.earned);
  EXPECT_EQ(order, (std::vector<std::string>{"displayed", "closed", "callback", "completed:ShowOk:earned"}));
  EXPECT_EQ(reward->Status, AdStatus::NotLoaded);
  EXPECT_FALSE(reward->IsCanClaimReward) << "the reset clears the flag";
  EXPECT_TRUE(reward->AdSourceName.empty());
}

// A negative rewardAfterClose puts the reward before the close, and nullopt means that none is
// sent. completesAfterClose is the expected time in seconds from the close to the callback.
struct LateRewardCase {
  std::optional<double> rewardAfterClose;
  bool earned;
  float completesAfterClose;
};
class LateRewardTest : public NetworkManagerShowTest, public ::testing::WithParamInterface<LateRewardCase> {};

TEST_P(LateRewardTest, TheRewardMayComeUpTo05SecondsAfterTheClose) {
  const LateRewardCase& c = GetParam();
  engine::SimulatedAdNetworkScript script;
  script.defaults.rewardAfterClose = c.rewardAfterClose;
  StartWith(script);
  ASSERT_TRUE(LoadReady(reward));
  float hiddenAt = -1;
  // The probe listens to the network itself, so the time is measured from the reported close and
  // not from an SDK event that follows it.
  engine::FullscreenAdListener probe;
  probe.onHidden = [&](const std::string&, const engine::AdInfo&) { hiddenAt = Now(); };
  auto sub = network->Subscribe(engine::AdFormat::Rewarded, probe);
  ShowResult r;
  max->ShowRewarded("win_bonus", "", 0, r.RewardCallback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 10));
  EXPECT_EQ(r.status, AdShowStatus::ShowOk);
  EXPECT_EQ(r.earned, c.earned);
  // The tolerance is one 0.05 s frame plus a little for rounding, as the callback can only come on
  // a frame.
  EXPECT_NEAR(Now() - hiddenAt, c.completesAfterClose, 0.051);
}
// A reward at 0.3 s ends the request at once, without using up the 0.5 s. With no reward, or one
// at 0.8 s, the request ends unpaid at 0.5 s. A reward 1 s before the close leaves nothing to wait
// for, so the request ends with the close.
INSTANTIATE_TEST_SUITE_P(Cases, LateRewardTest,
                         ::testing::Values(LateRewardCase{0.3, true, 0.3f}, LateRewardCase{std::nullopt, false, 0.5f},
                                           LateRewardCase{0.8, false, 0.5f}, LateRewardCase{-1.0, true, 0.0f}));

// A reward counts for the show that displayed the ad it names, and only until that
// show is closed out.
TEST_F(NetworkManagerShowTest, ARewardPaysOnlyTheShowOfTheAdItNames) {
  struct Case {
    const char* name;
    bool sameAd;         // the reward names the ad this show displayed
    bool afterCloseOut;  // it comes once the show has been closed out
    bool earned;
  };
  for (const Case& c : {Case{"this show's ad", true, false, true}, Case{"another ad", false, false, false},
                        Case{"after the close-out", true, true, false}}) {
    SCOPED_TRACE(c.name);
    // Gives each case a fresh SDK within one test. The calls stay balanced: the framework's SetUp
    // ran before the loop, and its TearDown follows the last case.
    TearDown();
    SetUp();
    engine::SimulatedAdNetworkScript script;
    // The network sends no reward of its own, so the one passed in by hand below is the only one
    // that can pay.
    script.defaults.rewardAfterClose.reset();
    StartWith(script);
    std::string displayedAd;
    engine::FullscreenAdListener probe;
    probe.onDisplayed = [&](const std::string&, const engine::AdInfo& info) { displayedAd = info.impressionId; };
    auto sub = network->Subscribe(engine::AdFormat::Rewarded, probe);
    ASSERT_TRUE(LoadReady(reward));
    ShowResult r;
    max->ShowRewarded("win_bonus", "", 0, r.RewardCallback());
    // The reward must not be sent before the show is open, because the ad's impression id is only
    // known once the ad has been displayed.
    ASSERT_TRUE(Until([&] { return reward->IsShowOpened; }, 2));
    ASSERT_FALSE(displayedAd.empty());
    const std::string named = c.sameAd ? displayedAd : displayedAd + "-other";
    // After the close-out the reward must be dropped without setting the claim flag, since a flag
    // left set could pay the next show. In the other two cases it arrives while the ad is up, and
    // only the id decides.
    if (c.afterCloseOut) {
      ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
      LogCapture log;
      max->OnRewardedRewardReceived(reward, named);
      Step(kDt);
      EXPECT_TRUE(log.Contains("reward for a show that has ended; dropped"));
      EXPECT_FALSE(reward->IsCanClaimReward);
    } else {
      max->OnRewardedRewardReceived(reward, named);
      ASSERT_TRUE(Until([&] { return r.calls == 1; }, 5));
    }
    EXPECT_EQ(r.status, AdShowStatus::ShowOk);
    EXPECT_EQ(r.earned, c.earned);
    sub.Disconnect();
  }
}

// The second request must be refused before it resets any state of the unit, or the reward that
// the first has already earned would be lost.
TEST_F(NetworkManagerShowTest, ASecondRequestWhileTheUnitIsShowingIsBusyAndLeavesTheFirstWhole) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.rewardAfterClose = -1.5;  // granted early in the show
  StartWith(script);
  ASSERT_TRUE(LoadReady(reward));
  ShowResult first, second;
  max->ShowRewarded("win_bonus", "", 0, first.RewardCallback());
  // The ad closes 2 s after it opens and the reward comes 1.5 s before that, so it is granted at
  // about 0.5 s. Stopping at 1 s lands between the reward and the close.
  Step(1.0f);  // the reward has come, the ad is still up
  ASSERT_TRUE(reward->IsCanClaimReward);
  max->ShowRewarded("win_bonus", "", 0, second.RewardCallback());
  Step(kDt);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.status, AdShowStatus::AdBusyShowing);
  EXPECT_FALSE(second.earned);
  EXPECT_TRUE(reward->IsCanClaimReward) << "the second request did not wipe the first one's reward";
  ASSERT_TRUE(Until([&] { return first.calls > 0; }, 5));
  Step(2);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.status, AdShowStatus::ShowOk);
  EXPECT_TRUE(first.earned);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(ShowsOf("r1"), 1) << "no second network show";
}

// A unit that waits for its load is already taken: the second request is refused at once and not
// queued, although it too offers to wait 3 s.
TEST_F(NetworkManagerShowTest, ASecondRequestWhileTheFirstWaitsForItsLoadIsBusy) {
  engine::SimulatedAdNetworkScript script;
  script.units["i1"].loadLatency = 1.0;
  StartWith(script);
  ShowResult first, second;
  max->ShowInterstitial("level_win", "", 3, 0, first.Callback());
  Step(kDt);
  max->ShowInterstitial("level_win", "", 3, 0, second.Callback());
  Step(kDt);
  EXPECT_EQ(second.status, AdShowStatus::AdBusyShowing);
  ASSERT_TRUE(Until([&] { return first.calls > 0; }, 10));
  EXPECT_EQ(first.status, AdShowStatus::ShowOk);
}

TEST_F(NetworkManagerShowTest, ADelayedInterstitialStartsAfterItsDelayInRealTimeAndIsBusyMeanwhile) {
  StartWith();
  ASSERT_TRUE(LoadReady(inter));
  // With game time frozen, a delay counted in scaled time would never end, so the show can only
  // start if the delay runs in real time.
  engine::Time::setTimeScale(0);
  ShowResult r, tap;
  max->ShowInterstitial("level_win", "", 0, 1.0f, r.Callback());
  Step(kDt);
  // Read after one frame, because the request, and with it the delay, only begins then.
  const float requested = Now();
  max->ShowInterstitial("level_win", "", 0, 0, tap.Callback());
  Step(kDt);
  EXPECT_EQ(tap.status, AdShowStatus::AdBusyShowing);
  ASSERT_TRUE(Until([&] { return ShowsOf("i1") == 1; }, 3));
  EXPECT_NEAR(Now() - requested, 1.0, 0.051);
  engine::Time::setTimeScale(1);
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 5));
  EXPECT_EQ(r.status, AdShowStatus::ShowOk);
}

// The two units wait side by side. The interstitial loads after the first check of the wait and is
// shown, while the rewarded ad fails early and ends as a time-out.
TEST_F(NetworkManagerShowTest, AWaitForLoadShowsAtTheFirstPollAfterTheLoadOrEndsWithLoadTimeOut) {
  engine::SimulatedAdNetworkScript script;
  script.units["i1"].loadLatency = 2.0;
  script.units["r1"].fillRate = 0;
  script.units["r1"].loadLatency = 0.1;
  StartWith(script);
  ShowResult in, rw;
  float start = Now();
  float shownAt = -1;
  Subscription sub(Inter::OnDisplayedEvent, std::function<void(const AdData&)>([&](const AdData&) { shownAt = Now(); }));
  max->ShowInterstitial("level_win", "", 3, 0, in.Callback());
  max->ShowRewarded("win_bonus", "", 3, rw.RewardCallback());
  ASSERT_TRUE(Until([&] { return rw.calls > 0; }, 5));
  EXPECT_EQ(rw.status, AdShowStatus::LoadTimeOut);
  // The load fails after 0.1 s, but the waiting request first looks at 1.5 s, so the failure is
  // only noticed then. The extra kDt is the frame in which the request starts.
  EXPECT_NEAR(Now() - start, 1.5 + kDt, 0.051) << "a failed load ends the wait after the first 1.5 s";
  ASSERT_TRUE(Until([&] { return shownAt > 0; }, 5));
  // Loaded at 2.0 s (plus the request's frame); the polls run at 1.5 + 0.2 k.
  EXPECT_GT(shownAt - start, 2.0f);
  // Polls fall at 1.5, 1.7, 1.9, 2.1 and 2.3 s. The load ends just after 2.0 s, so the one at 2.1
  // s is the first that can find it, and the bound leaves room for one more poll and a frame.
  EXPECT_LE(shownAt - start, 2.3f + 0.051f);
  ASSERT_TRUE(Until([&] { return in.calls > 0; }, 5));
  EXPECT_EQ(in.status, AdShowStatus::ShowOk);
}

TEST_F(NetworkManagerShowTest, AFailedShowCompletesShowFailedAndReloadsWhenConfigured) {
  engine::SimulatedAdNetworkScript script;
  script.units["i1"].displayFails = true;
  StartWith(script, /*reloadAfterShow=*/true);
  ASSERT_TRUE(LoadReady(inter));
  std::string failure;
  Subscription sub(Inter::OnDisplayFailedEvent, std::function<void(const AdData&, const std::string&)>(
                                                    [&](const AdData&, const std::string& m) { failure = m; }));
  ShowResult r;
  max->ShowInterstitial("level_win", "", 0, 0, r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 3));
  EXPECT_EQ(r.status, AdShowStatus::ShowFailed);
  EXPECT_EQ(failure, "Simulated display failure");
  // A failed display uses up the ad as a finished show does, so the configured reload has already
  // begun when the callback comes.
  EXPECT_EQ(inter->Status, AdStatus::Loading);
  EXPECT_FALSE(engine::Application::isPaused());
}

// The request is over before the extra reports are injected. A second Hidden and then a
// DisplayFailed must neither call back again nor raise another completed event.
TEST_F(NetworkManagerShowTest, DuplicateOrLateReportsNeverEndARequestTwice) {
  StartWith();
  ASSERT_TRUE(LoadReady(inter));
  ShowResult r;
  int completed = 0;
  Subscription sub(Inter::OnDisplayCompletedEvent,
                   std::function<void(const AdData&, AdShowStatus)>([&](const AdData&, AdShowStatus) { ++completed; }));
  max->ShowInterstitial("level_win", "", 0, 0, r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 5));
  network->Inject(engine::AdFormat::Interstitial, "i1", SimulatedNotification::Hidden);
  network->Inject(engine::AdFormat::Interstitial, "i1", SimulatedNotification::DisplayFailed, 0.1);
  Step(1);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(completed, 1);
}

// A silent show sends no report at all, whereas the others are displayed but never reported as
// hidden. The last two fields are the answer expected when the time-out closes the show.
struct UnreportedShowCase {
  const char* name;
  bool silent;
  std::optional<double> reward;
  AdShowStatus status;
  bool earned;
};
class UnreportedShowTest : public NetworkManagerShowTest, public ::testing::WithParamInterface<UnreportedShowCase> {};

TEST_P(UnreportedShowTest, AShowTheNetworkNeverReportsOnIsClosedAfterTheFacadesTimeOut) {
  const UnreportedShowCase& c = GetParam();
  SCOPED_TRACE(c.name);
  engine::SimulatedAdNetworkScript script;
  script.defaults.showSilent = c.silent;
  script.defaults.reportsHidden = false;
  script.defaults.rewardAfterClose = c.reward;
  StartWith(script);
  ASSERT_TRUE(LoadReady(reward));
  // The waits below are computed from the facade's constant, so the manager must really be using
  // that value.
  ASSERT_FLOAT_EQ(max->ShowReportTimeOut(), AdsManager::kShowReportTimeOutSec);
  LogCapture log;
  ShowResult r;
  max->ShowRewarded("win_bonus", "", 0, r.RewardCallback());
  // Checks both sides of the limit: nothing at 59 s, and an answer by 64 s. The log text further
  // down spells out 60 s, so a change of the constant has to be made there too.
  Step(AdsManager::kShowReportTimeOutSec - 1, 0.5f);
  EXPECT_EQ(r.calls, 0);
  Step(5, 0.5f);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.earned, c.earned);
  EXPECT_TRUE(log.Contains("AppLovinManager:ShowRewarded: Ad 'reward' got no report for 60 s"));
  EXPECT_EQ(reward->Status, AdStatus::NotLoaded) << "the unit is free again";
  network->Inject(engine::AdFormat::Rewarded, "r1", SimulatedNotification::Hidden);
  Step(1);
  EXPECT_EQ(r.calls, 1) << "a late report changes nothing";
}
// Whether the ad was displayed decides the status, and whether a reward came decides earned. A
// displayed ad therefore ends as ShowOk even though its close is never reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreportedShowTest,
    ::testing::Values(UnreportedShowCase{"silent", true, std::nullopt, AdShowStatus::ShowFailed, false},
                      UnreportedShowCase{"displayed, rewarded, never hidden", false, -1.0, AdShowStatus::ShowOk, true},
                      UnreportedShowCase{"displayed, never hidden", false, std::nullopt, AdShowStatus::ShowOk, false}));

TEST_F(NetworkManagerShowTest, TimeUnderTheAdDoesNotCountTowardsTheTimeOut) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.closeAfter = 200;  // the user stays in the ad for a long time
  StartWith(script);
  ASSERT_TRUE(LoadReady(inter));
  ShowResult r;
  max->ShowInterstitial("level_win", "", 0, 0, r.Callback());
  ASSERT_TRUE(Until([&] { return r.calls > 0; }, 210, 0.5f));
  EXPECT_EQ(r.status, AdShowStatus::ShowOk) << "closed by the network, not by the time-out";
}

}  // namespace
