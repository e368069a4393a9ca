/*
 * Plays the SDK against a simulated ad network whose behaviour is drawn from a seed, then checks
 * rules that must hold whatever was drawn. A run starts the SDK on random units, asks for shows
 * over simulated play, lets everything settle, and last asks a well-behaved network for one show
 * per full-screen format. The phases share the fixture's network and managers, one random
 * generator and the list of requests, whose callbacks write their outcome into it. The order is
 * fixed: the generator is seeded before the first draw, and the final check needs units that have
 * come free.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using engine::AdFormat;

namespace {

// What the callback of one show request reported. A count is kept rather than a flag, so 0 means
// still pending and 2 shows a request answered twice. The status starts as a failure, so a check
// for ShowOk cannot pass on a request that was never answered.
struct Request {
  int calls = 0;
  AdShowStatus status = AdShowStatus::LoadFailed;
  bool earned = false;
  bool rewarded = false;
  bool backup = false;
};

class AdsPropertyTest : public SdkFixture {
 protected:
  // The test's own draws come from this one generator, so their order is part of what a seed
  // means: adding, removing or moving a draw changes the ones after it, and an old failing seed
  // then plays a different run.
  std::mt19937 rng;
  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  bool P(double p) { return U(0, 1) < p; }

  engine::SimulatedAdUnitScript RandomUnitScript() {
    engine::SimulatedAdUnitScript u;
    // 1 is listed twice, so two units in five fill every time on average and the runs still
    // contain plenty of real shows.
    const double fills[] = {0, 0.3, 0.7, 1, 1};
    u.fillRate = fills[rng() % 5];
    u.loadLatency = U(0.05, 3);
    u.loadNeverAnswers = P(0.05);
    u.loadFailureMessages = {"No fill", "Network error"};
    u.displayDelay = U(0, 0.5);
    u.displayFails = P(0.1);
    u.showSilent = P(0.05);
    u.reportsHidden = P(0.9);
    u.closeAfter = U(0.2, 8);
    // The reward never comes, comes up to 3 s before the close, shortly after it, or late. The
    // draws leave out 0.45 to 0.55 s because the SDK accepts a reward until 0.5 s after the close,
    // and near that limit a single frame would decide the outcome.
    switch (rng() % 4) {
      case 0: u.rewardAfterClose.reset(); break;
      case 1: u.rewardAfterClose = -U(0, 3); break;
      case 2: u.rewardAfterClose = U(0, 0.45); break;
      default: u.rewardAfterClose = U(0.55, 2); break;
    }
    u.clickAfter = P(0.3) ? U(0, 2) : -1;
    // Zero, negative and NaN revenues are drawn too, so reports without a usable amount pass
    // through the same show path.
    const double revenues[] = {0.001, 0, -1, std::nan("")};
    u.revenue = revenues[rng() % 4];
    u.refreshInterval = P(0.5) ? U(1, 10) : 0;
    return u;
  }

  void RandomRun(uint32_t seed) {
    StartRandomly(seed);
    // Each rewarded show that ends earned must be one the network rewarded: a reward that
    // came for another show (an earlier one, closed before it) must not pay it. A unit
    // serves one show at a time, so the show ending is the unit's latest.
    int paidWrongShow = 0;
    // Declared after the counter its lambda refers to, so it is destroyed before the counter is.
    Subscription perShow(AdsManagerCallbacks::Rewarded::OnDisplayCompletedEvent,
                         std::function<void(const AdData&, AdShowStatus, bool)>(
                             [&](const AdData& d, AdShowStatus, bool earned) {
                               // A completed show without an ad unit id has no network show to
                               // compare with. A reward granted because ads were removed is such a
                               // case.
                               if (!earned || !d.AdUnitId) return;
                               const SimulatedShowRecordPtr latest = LatestShow(*d.AdUnitId);
                               if (!latest || !latest->rewardSent) ++paidWrongShow;
                             }));

    // Owned here because the callbacks write into these objects during play and also while
    // CheckSettled steps time.
    std::vector<std::unique_ptr<Request>> requests;
    PlayRandomly(requests);
    CheckSettled(seed, requests, paidWrongShow);
    // A failed ASSERT inside CheckSettled only leaves that function, so the run has to be stopped
    // here before it asks stuck units to serve again.
    if (HasFatalFailure()) return;
    CheckServesAgain(seed);
  }

  // The SDK started with random unit settings on a network of random units.
  void StartRandomly(uint32_t seed) {
    rng.seed(seed);
    SdkSettings s = DefaultSettings();
    s.AD_DEBUG_LOG_ENABLE = false;
    s.SPLASH_LOADING_LITE_PREFAB = "Overlay";
    for (auto& u : s.APPLOVIN_AD_UNIT) {
      u.IsReloadIfFail = P(0.7);
      u.IsReloadAfterShow = P(0.7);
      u.IsPreload = P(0.7);
      u.MaxRetryAttempts = static_cast<int>(rng() % 4);
    }
    engine::SimulatedAdNetworkScript script;
    // The network script gets the same number, so one seed names both the test's draws and the
    // script's.
    script.seed = seed;
    script.initDelay = U(0, 3);
    for (const char* id : {"o1", "b1", "m1", "i1", "r1"}) script.units[id] = RandomUnitScript();
    // The name has to match SPLASH_LOADING_LITE_PREFAB above, and the template is registered
    // before PreloadPrefabResources runs.
    engine::Templates::Register("Overlay", [](engine::GameObject& root) { root.AddComponent<SplashLoadingLite>(); });
    SetRemote("ad_openad_time_interval_show", "5");
    BuildAndStart(s, script);
    DataSdkManager::PreloadPrefabResources();
    AdsManager::IsCanShowBackOpenAd = true;
    AdsManager::PreloadAdsManually();
    AdsManager::ShowBanner("main");

  }

  // Two minutes of play asking for shows at random; each request asked goes in `requests`.
  void PlayRandomly(std::vector<std::unique_ptr<Request>>& requests) {
    auto rewarded = [&](float wait, bool backup) {
      requests.push_back(std::make_unique<Request>());
      // The callback keeps this plain pointer. It stays valid when the vector grows, since only
      // the unique_ptr moves and the Request stays where it is on the heap.
      Request* r = requests.back().get();
      r->rewarded = true;
      r->backup = backup;
      AdsManager::ShowRewarded("win_bonus", "", wait, [r](AdShowStatus st, bool e) {
        ++r->calls;
        r->status = st;
        r->earned = e;
      }, backup);
    };
    auto other = [&](int kind) {
      requests.push_back(std::make_unique<Request>());
      Request* r = requests.back().get();
      auto cb = [r](AdShowStatus st) {
        ++r->calls;
        r->status = st;
      };
      if (kind == 0) AdsManager::ShowInterstitial("level_win", P(0.3) ? static_cast<float>(U(0, 3)) : 0.0f, nullptr,
                                                  P(0.3) ? static_cast<float>(U(0, 1)) : 0.0f, cb);
      else if (kind == 1) AdsManager::ShowInterstitialImmediately("back_menu", "", cb);
      else AdsManager::ShowOpenAd("splash_loading", P(0.5) ? static_cast<float>(U(0, 3)) : 0.0f, "", cb);
    };

    for (int frame = 0; frame < 2400; ++frame) {  // two minutes of play
      // The chances are per frame: 0.012 over 2400 frames gives about 29 rewarded requests, and
      // 0.004 gives about 10 double taps. Time stepped inside a branch, such as a pause, comes on
      // top of the 2400 frames.
      if (P(0.012)) rewarded(P(0.3) ? static_cast<float>(U(0, 3)) : 0.0f, P(0.5));
      if (P(0.004)) {  // a double tap
        bool backup = P(0.5);
        rewarded(0, backup);
        // Half of the double taps land in the same frame and half one frame apart, which covers a
        // second request both before and after the first has begun to run.
        if (P(0.5)) Step(kDt);
        rewarded(0, backup);
      }
      if (P(0.01)) other(static_cast<int>(rng() % 3));
      if (P(0.003)) {  // the player leaves the app for a while
        engine::Application::NotifyPause(true);
        Step(static_cast<float>(U(0.5, 20)), 0.25f);
        engine::Application::NotifyPause(false);
      }
      if (P(0.002)) SetOffline(P(0.5));
      if (P(0.003)) AdsManager::ShowMRec("win_screen");
      if (P(0.003)) AdsManager::HideMRec();
      Step(kDt);
    }

  }

  void CheckSettled(uint32_t seed, const std::vector<std::unique_ptr<Request>>& requests,
                    const int& paidWrongShow) {
    // Settle: back online, nothing new asked for. Every request ends and every unit is
    // free again within the show time-out and the longest scripted ad.
    SetOffline(false);
    // Asserted rather than expected, because the counts below mean nothing while a request is
    // still open.
    ASSERT_TRUE(Until([&] {
      for (auto& r : requests)
        if (r->calls == 0) return false;
      return true;
    }, 200, 0.1f)) << "seed " << seed << ": a request never ended";
    auto busy = [](const AbstractFullScreenAd& u) {
      return u.IsShowInProgress || u.IsWaitingLoadToShow || u.IsDelayShowPending || u.Status == AdStatus::Showing;
    };
    // The result is not checked here: if a unit stays held, ExpectFree below names the unit and
    // the flag. The return open ad is waited for as well, since coming back to the app can start
    // one that belongs to no Request.
    Until([&] {
      for (auto& u : max->_interAdList) if (busy(*u)) return false;
      for (auto& u : max->_rewardAdList) if (busy(*u)) return false;
      for (auto& u : max->_openAdList) if (busy(*u)) return false;
      return !ads->_isReturnOpenAdShowing;
    }, 200, 0.1f);
    EXPECT_FALSE(engine::Application::isPaused()) << "seed " << seed;

    int earnedAll = 0, earnedNoBackup = 0;
    for (auto& r : requests) {
      // The wait above already ensures at least one answer, so this catches a second one.
      EXPECT_EQ(r->calls, 1) << "seed " << seed;
      if (r->earned) {
        EXPECT_EQ(r->status, AdShowStatus::ShowOk) << "seed " << seed;
        ++earnedAll;
        if (!r->backup) ++earnedNoBackup;
      }
    }
    int rewardsSent = 0, interstitialsDisplayed = 0;
    for (const auto& sh : network->Shows()) {
      if (sh.format == AdFormat::Rewarded && sh.rewardSent) ++rewardsSent;
      if (sh.format == AdFormat::Interstitial && sh.displayed) ++interstitialsDisplayed;
    }
    EXPECT_EQ(paidWrongShow, 0) << "seed " << seed << ": a show paid with a reward that was not its own";
    // Without backup, an earned result needs a network reward. With backup, a displayed
    // interstitial may pay instead, so the total bound adds those. With 3 rewards sent and 2
    // interstitials displayed, up to 5 requests may be earned, but at most 3 of them without
    // backup. These are upper bounds because a reward may also arrive too late to count.
    EXPECT_LE(earnedNoBackup, rewardsSent) << "seed " << seed << ": a reward granted that the network never gave";
    EXPECT_LE(earnedAll, rewardsSent + interstitialsDisplayed) << "seed " << seed;

    for (auto& u : max->_interAdList) ExpectFree(*u, seed);
    for (auto& u : max->_rewardAdList) ExpectFree(*u, seed);
    for (auto& u : max->_openAdList) ExpectFree(*u, seed);
    EXPECT_FALSE(ads->_isReturnOpenAdShowing) << "seed " << seed;

  }

  void CheckServesAgain(uint32_t seed) {
    // With a network that now fills and reports, every unit serves again.
    engine::SimulatedAdUnitScript good;
    good.loadLatency = 0.2;
    good.closeAfter = 1;
    for (const char* id : {"o1", "i1", "r1"}) network->SetUnitScript(id, good);
    Step(125, 0.25f);  // past the time-out of a load that never answered
    Request rw, in, op;
    // The three requests are made together, each with a 5 s wait, so a unit that holds no ad yet
    // can still load one within its request at the 0.2 s latency set above.
    max->ShowRewarded("win_bonus", "", 5, [&](AdShowStatus st, bool e) {
      ++rw.calls;
      rw.status = st;
      rw.earned = e;
    });
    max->ShowInterstitial("level_win", "", 5, 0, [&](AdShowStatus st) {
      ++in.calls;
      in.status = st;
    });
    max->ShowOpenAd("splash_loading", "", 5, [&](AdShowStatus st) {
      ++op.calls;
      op.status = st;
    });
    ASSERT_TRUE(Until([&] { return rw.calls && in.calls && op.calls; }, 20)) << "seed " << seed;
    EXPECT_EQ(rw.status, AdShowStatus::ShowOk) << "seed " << seed;
    EXPECT_TRUE(rw.earned) << "seed " << seed;
    EXPECT_EQ(in.status, AdShowStatus::ShowOk) << "seed " << seed;
    EXPECT_EQ(op.status, AdShowStatus::ShowOk) << "seed " << seed;
  }

  using SimulatedShowRecordPtr = std::optional<engine::SimulatedShowRecord>;
  // Returns a copy of the last matching rewarded record, or nullopt when the unit has had no show.
  // It relies on the network listing its shows oldest first.
  SimulatedShowRecordPtr LatestShow(const std::string& adUnitId) const {
    SimulatedShowRecordPtr latest;
    for (const auto& sh : network->Shows())
      if (sh.format == AdFormat::Rewarded && sh.adUnitId == adUnitId) latest = sh;
    return latest;
  }

  static void ExpectFree(const AbstractFullScreenAd& u, uint32_t seed) {
    EXPECT_FALSE(u.IsShowInProgress) << u.Config.Name << " seed " << seed;
    EXPECT_FALSE(u.IsWaitingLoadToShow) << u.Config.Name << " seed " << seed;
    EXPECT_FALSE(u.IsDelayShowPending) << u.Config.Name << " seed " << seed;
    EXPECT_NE(u.Status, AdStatus::Showing) << u.Config.Name << " seed " << seed;
  }
};

// How many seeds to run: $ADS_PROPERTY_SEEDS, else what a CI run affords; none when
// the variable is not a whole number from 1 on.
constexpr uint32_t kDefaultSeeds = 24;
// Unset or empty gives the default. "12" gives 12, while "12x" is refused because parsing stops at
// the x, and "0" is refused as well. strtoul wraps "-5" to a huge value, which the upper bound
// rejects; that bound also keeps the result within 32 bits.
std::optional<uint32_t> SeedCountFromEnvironment() {
  const char* env = std::getenv("ADS_PROPERTY_SEEDS");
  if (!env || !*env) return kDefaultSeeds;
  char* end = nullptr;
  unsigned long v = std::strtoul(env, &end, 10);
  if (*end != '\0' || v == 0 || v > 10000000) return std::nullopt;
  return static_cast<uint32_t>(v);
}

// The suite below falls back to the default count when the variable is malformed, so this test is
// what turns a bad value into a failure. The message may stream getenv directly, because the count
// is only missing when the variable is set.
TEST(AdsPropertySeeds, TheSeedCountIsAWholeNumber) {
  const std::optional<uint32_t> seeds = SeedCountFromEnvironment();
  EXPECT_TRUE(seeds) << "ADS_PROPERTY_SEEDS should be a whole number from 1 on, not '"
                     << std::getenv("ADS_PROPERTY_SEEDS") << "'";
  std::printf("AdsPropertyTest: %u seeds\n", seeds.value_or(kDefaultSeeds));
}

// Each seed on a fresh fixture.
class AdsPropertySeed : public AdsPropertyTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(AdsPropertySeed, RandomNetworksEndEveryRequestOnceAndRewardOnlyWhatWasEarned) { RandomRun(GetParam()); }
// Range leaves out its end, hence the + 1: 24 seeds run as 1 to 24. The count is read during
// static initialisation, so the variable must be set before the program starts. Test names carry
// an index from 0, so the test ending in /6 runs seed 7.
INSTANTIATE_TEST_SUITE_P(Seeds, AdsPropertySeed,
                         ::testing::Range<uint32_t>(1, SeedCountFromEnvironment().value_or(kDefaultSeeds) + 1));

}  // namespace
