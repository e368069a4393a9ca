/*
 * Checks how the per-network ad managers build units from the settings, start their client and
 * pass its notifications on. The fixture supplies three managers and a scripted ad network; a test
 * adjusts settings and script, builds, then advances simulated time with Step or Until before
 * looking at results. Here max is the manager that drives the simulated network, while admob and
 * iron stand for inactive ones. Callbacks can arrive in a later simulated frame, so it matters
 * whether an expectation stands before or after a step.
 */
#include <gtest/gtest.h>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using engine::AdFormat;

namespace {

class AdaptersTest : public SdkFixture {};

// The two added units must leave each list at one entry: a type the manager does not serve neither
// stops the build nor lands in a neighbouring list, so ir1 raises neither the interstitial nor the
// reward count.
TEST_F(AdaptersTest, UnitsAreBuiltPerFormatAndUnservedTypesAreSkipped) {
  SdkSettings s = DefaultSettings();
  s.APPLOVIN_AD_UNIT.push_back(Unit("native", "n1", AdUnitType::Native));
  s.APPLOVIN_AD_UNIT.push_back(Unit("ir", "ir1", AdUnitType::InterstitialReward));
  Build(s);
  EXPECT_EQ(max->_openAdList.size(), 1u);
  EXPECT_EQ(max->_bannerAdList.size(), 1u);
  EXPECT_EQ(max->_mrecAdList.size(), 1u);
  EXPECT_EQ(max->_interAdList.size(), 1u);
  EXPECT_EQ(max->_rewardAdList.size(), 1u);
  EXPECT_TRUE(admob->_interAdList.empty() && iron->_rewardAdList.empty()) << "inactive managers build nothing";
}

TEST_F(AdaptersTest, TheActiveAdapterStartsTheClientOnceAndReportsReadyOnTheMainThread) {
  engine::SimulatedAdNetworkScript script;
  script.initDelay = 0.3;
  Build(DefaultSettings(), script);
  int ready = 0;
  max->Initialize([&] { ++ready; });
  max->Initialize(nullptr);
  // 0.25 s lies short of the 0.3 s start delay and the further 0.1 s goes past it, so the state is
  // seen first as empty and then as true.
  Step(0.25f);
  EXPECT_FALSE(max->IsInitialized().has_value());
  Step(0.1f);
  EXPECT_EQ(max->IsInitialized(), true);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(network->InitializeCalls(), 2);
  LogCapture log;
  max->Initialize([&] { ++ready; });
  Step(kDt);
  EXPECT_EQ(ready, 2);
  EXPECT_TRUE(log.Contains("AppLovinManager: Was previously initialized"));
  max->OpenDebuggerMenu();
  EXPECT_EQ(network->DebuggerOpened(), 1);
}

TEST_F(AdaptersTest, RevenueRecordsCarryTheClientsCountryAndAnEmptySourceKeepsTheOldOne) {
  engine::SimulatedAdNetworkScript script;
  script.countryCode = "DE";
  script.defaults.loadLatency = 0.1;
  script.defaults.revenue = -0.5;
  BuildAndStart(DefaultSettings(), script);
  auto unit = max->GetInterstitialByName("");
  // The load has to come before the anonymous script is set: it gives the unit the source name
  // that the later nameless record must not wipe.
  ASSERT_TRUE(LoadReady(unit));
  // Declared before the subscription, so it is destroyed after it and the reference held by the
  // handler stays valid for as long as the subscription lives.
  std::vector<AdPaid> paid;
  Subscription sub(AdsManagerCallbacks::Interstitial::OnPaidEvent,
                   std::function<void(const AdData&, const AdPaid&)>([&](const AdData&, const AdPaid& p) { paid.push_back(p); }));
  engine::SimulatedAdUnitScript anonymous;
  anonymous.networkName = "";
  anonymous.revenue = 0;
  network->SetUnitScript("i1", anonymous);
  network->Inject(AdFormat::Interstitial, "i1", engine::SimulatedNotification::RevenuePaid);
  Step(2 * kDt);  // delivered in the first frame, handed to the main thread in the next
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].CurrencyCode, "USD");
  EXPECT_EQ(paid[0].AdPlatform, AdNetwork::AppLovin);
  EXPECT_EQ(paid[0].CountryCode, "DE");
  EXPECT_EQ(paid[0].Revenue, 0);
  EXPECT_EQ(unit->AdSourceName, "SimNetwork");
}

// Show 1 is closed unrewarded; its reward comes late, while show 2 is up; show 2 is
// closed before its own reward. Neither show pays: the late reward is show 1's.
TEST_F(AdaptersTest, ALateRewardOfAnEarlierShowPaysNoLaterShow) {
  engine::SimulatedAdNetworkScript script;
  script.defaults.loadLatency = 0.1;
  script.defaults.closeAfter = 1;
  script.defaults.rewardAfterClose.reset();  // the network rewards only when told to
  BuildAndStart(DefaultSettings(), script);
  auto unit = max->GetRewardedByName("");
  ASSERT_TRUE(LoadReady(unit));
  ShowResult first;
  max->ShowRewarded("win_bonus", "", 0, first.RewardCallback());
  ASSERT_TRUE(Until([&] { return first.calls == 1; }, 5));
  EXPECT_FALSE(first.earned);

  ASSERT_TRUE(LoadReady(unit));
  LogCapture log;
  ShowResult second;
  max->ShowRewarded("win_bonus", "", 0, second.RewardCallback());
  // Shows are numbered from 1 here, while the list below starts at index 0. The 0.5 s delay falls
  // inside show 2, which closes after 1 s.
  network->SendReward("r1", 1, 0.5);  // show 1's, arriving while show 2 is up
  ASSERT_TRUE(Until([&] { return second.calls == 1; }, 5));
  EXPECT_EQ(second.status, AdShowStatus::ShowOk);
  EXPECT_FALSE(second.earned) << "show 1's reward paid show 2";
  EXPECT_TRUE(log.Contains("AppLovinManager:ShowRewarded: Ad 'reward' reward for a show that has ended; dropped"));
  EXPECT_EQ(first.calls, 1);
  auto shows = network->Shows();
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_TRUE(shows[0].rewardSent);
  EXPECT_FALSE(shows[1].rewardSent);

  // Show 3 gets its own reward during its show and is paid.
  ASSERT_TRUE(LoadReady(unit));
  ShowResult third;
  max->ShowRewarded("win_bonus", "", 0, third.RewardCallback());
  network->SendReward("r1", 3, 0.5);
  ASSERT_TRUE(Until([&] { return third.calls == 1; }, 5));
  EXPECT_TRUE(third.earned);
}

TEST_F(AdaptersTest, AFormatOnAnInactiveNetworkGetsNoAds) {
  SdkSettings s = DefaultSettings();
  s.INTERS_NETWORK = AdNetwork::Admob;
  s.REWARD_NETWORK = AdNetwork::IronSource;
  s.BANNER_NETWORK = AdNetwork::IronSource;
  BuildAndStart(s);
  EXPECT_EQ(admob->IsInitialized(), false);
  EXPECT_EQ(iron->IsInitialized(), false);
  EXPECT_EQ(AdsManager::IsInitialized, true) << "their answer does not hold up the facade";
  ShowResult in, rw;
  AdsManager::ShowInterstitialImmediately("level_win", "", in.Callback());
  AdsManager::ShowRewarded("win_bonus", rw.RewardCallback(), false);
  // Starts as a value the test does not expect, so the check below passes only if the event really
  // fired.
  AdShowStatus banner = AdShowStatus::ShowOk;
  Subscription sub(AdsManagerCallbacks::Banner::OnDisplayCompletedEvent,
                   std::function<void(const AdData&, AdShowStatus)>([&](const AdData&, AdShowStatus st) { banner = st; }));
  AdsManager::ShowBanner("main");
  AdsManager::ShowMRec("win_screen");
  Step(kDt);
  EXPECT_EQ(in.status, AdShowStatus::SdkNotInit);
  EXPECT_EQ(rw.status, AdShowStatus::SdkNotInit);
  EXPECT_EQ(banner, AdShowStatus::AdUnitNotExists);
  // These calls have no expectation of their own; an inactive manager only has to return from them
  // normally.
  iron->DismissBannerMRecs();
  iron->RestoreBannerMRecs();
  iron->HideBannerMRecs();
  EXPECT_FLOAT_EQ(iron->GetAdaptiveBannerHeight(320), 50);
  EXPECT_FLOAT_EQ(admob->GetAdaptiveBannerHeight(320), 0.1f);
}

TEST_F(AdaptersTest, IronSourceAnswersInsideTheCallAndAdmobInALaterFrame) {
  Build();
  int ironCalls = 0, admobCalls = 0;
  iron->Initialize([&] { ++ironCalls; });
  admob->Initialize([&] { ++admobCalls; });
  // No step has run yet, so a count of one proves that the callback ran inside Initialize.
  EXPECT_EQ(ironCalls, 1);
  EXPECT_EQ(admobCalls, 0);
  EXPECT_EQ(admob->IsInitialized(), false);
  Step(kDt);
  EXPECT_EQ(admobCalls, 1);
}

}  // namespace
