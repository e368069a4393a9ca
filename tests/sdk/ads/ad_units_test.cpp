/*
 * Checks the rules that ad units keep by themselves, without a network: when a load times out,
 * what a reset clears, when a banner needs a new view and where an MREC is placed. Small
 * subclasses fill in the abstract methods, and tests set the public state directly and then call
 * the method in question. The clock moves only as far as a test steps it, so time limits can be
 * hit exactly.
 */
#include <gtest/gtest.h>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;

namespace {

// Implements just enough to be created, and counts DestroyAd calls so that a test can see Reset
// destroy the ad exactly once.
class TestInterstitial : public AbstractInterstitial {
 public:
  using AbstractInterstitial::AbstractInterstitial;
  bool IsReadyToShow() const override { return false; }
  void DestroyAd() override { ++destroyed; }
  int destroyed = 0;
};

class TestBanner : public AbstractBanner {
 public:
  using AbstractBanner::AbstractBanner;
  bool IsReadyToShow() const override { return false; }
  void SetAutoRefresh(bool) override {}
  void DestroyAd() override {}
};

class AdUnitsTest : public SdkFixture {};

TEST_F(AdUnitsTest, ALoadTimesOutOnlyWhenStrictlyOlderThanItsLimit) {
  TestInterstitial u(Unit("i", "i", AdUnitType::Interstitial));
  u.Status = AdStatus::Loading;
  u.RequestTime = Now();
  // The limit is 120 s: at exactly that age the load goes on, and one second later it has timed
  // out. Steps of 0.5 have no rounding error in binary, so the boundary is met precisely.
  Step(120.0f, 0.5f);
  EXPECT_FALSE(u.UpdateStatusLoading());
  EXPECT_EQ(u.Status, AdStatus::Loading);
  Step(1.0f, 0.5f);
  EXPECT_TRUE(u.UpdateStatusLoading());
  EXPECT_EQ(u.Status, AdStatus::NotLoaded);
  EXPECT_FALSE(u.UpdateStatusLoading()) << "only a load in progress times out";
}

TEST_F(AdUnitsTest, ResetClearsTheShowAndTimesButKeepsTheSourceOfAnInterstitial) {
  TestInterstitial u(Unit("i", "i", AdUnitType::Interstitial));
  u.Status = AdStatus::Loaded;
  u.SetExpiredTime();
  EXPECT_FLOAT_EQ(u.ExpiredTime, Now() + 3600);
  u.AdSourceName = "net";
  u.OnAdShowDone = [](AdShowStatus, bool) {};
  u.Reset();
  EXPECT_EQ(u.Status, AdStatus::NotLoaded);
  EXPECT_EQ(u.ExpiredTime, DataSdkManager::MinRealtimeFromStart);
  // The callback goes with the show, so a reset unit cannot report to the caller of an earlier
  // one.
  EXPECT_FALSE(u.OnAdShowDone);
  EXPECT_EQ(u.AdSourceName, "net");
  EXPECT_EQ(u.destroyed, 1);
  EXPECT_FLOAT_EQ(u.GetLoadedDuration(2.5f), 2.5f) << "no request time: the network's latency";
}

TEST_F(AdUnitsTest, ANewBannerNeedsAViewAndOptionsEqualToTheCurrentOnesClearThatNeed) {
  TestBanner b(Unit("b", "b", AdUnitType::Banner, AdUnitSize::Banner));
  EXPECT_TRUE(b.IsNewAdViewRequired);
  EXPECT_TRUE(b.IsBannerViewShowed);
  // Equal options clear the flag; differing ones set it and become the current options.
  // ResetAdView below brings back the defaults and asks for a view again.
  b.UpdateAdView(b.AdViewOptionsDefault());
  EXPECT_FALSE(b.IsNewAdViewRequired);
  AdViewOptions collapsible = b.AdViewOptionsDefault();
  collapsible.IsCollapsible = true;
  b.UpdateAdView(collapsible);
  EXPECT_TRUE(b.IsNewAdViewRequired) << "the collapsible flag alone is a change";
  EXPECT_TRUE(b.CurrentAdViewOptions.IsCollapsible);
  b.ResetAdView();
  EXPECT_TRUE(b.IsNewAdViewRequired);
  EXPECT_FALSE(b.CurrentAdViewOptions.IsCollapsible);
}

TEST_F(AdUnitsTest, MRecPositionsFollowTheTableAndTheNotchClamp) {
  engine::Device::SetScreen(1080, 1920, 160);  // 1 dp = 1 px; the MREC is 300 x 250
  // Bottom centres x at (1080 - 300) / 2 = 390 and puts y at 1920 - 250 - 30 = 1640. Center adds
  // its offsets to the middle: 390 + 10 = 400 and 835 + 10 = 845.
  struct Case {
    AdUnitPosition pos;
    float ox, oy;
    bool notch;
    float x, y;
  } cases[] = {
      {AdUnitPosition::Bottom, 0, -30, false, 390, 1640},
      {AdUnitPosition::Top, 0, 0, false, 390, 0},
      {AdUnitPosition::TopRight, 0, 0, false, 780, 0},
      {AdUnitPosition::Center, 10, 10, false, 400, 845},
      {AdUnitPosition::RightCenter, 0, 0, false, 780, 835},
      {AdUnitPosition::Custom, 0, 0, false, 0, 0},
      {AdUnitPosition::Custom, 0, 0, true, 20, 90},
      {AdUnitPosition::Custom, -50, 5000, false, -50, 5000},
      {AdUnitPosition::Custom, -50, 5000, true, 20, 1920 - 40 - 250},
  };
  // The area is measured from the bottom left, so the top inset is 1920 - 40 - 1790 = 90. Only the
  // Custom rows with notch support are pulled inside it: x from -50 to 20, y from 5000 to 1630.
  // Without that support the same values pass through unchanged.
  engine::Device::SetSafeArea({20, 40, 1040, 1790});  // insets: left 20, bottom 40, top 90
  for (const auto& c : cases) {
    AdUnitConfig cfg = Unit("m", "m", AdUnitType::Banner, AdUnitSize::MREC);
    cfg.Position = c.pos;
    cfg.X = c.ox;
    cfg.Y = c.oy;
    cfg.IsSupportNotch = c.notch;
    TestBanner m(cfg);
    auto [x, y] = m.GetMRecCustomPosition();
    EXPECT_FLOAT_EQ(x, c.x) << EnumName(c.pos) << " notch " << c.notch;
    EXPECT_FLOAT_EQ(y, c.y) << EnumName(c.pos) << " notch " << c.notch;
  }
}

TEST(AdTypesTest, EnumValuesAndNamesAreTheStoredOnes) {
  // Pins the number itself: an enumerator inserted before this one would shift it and change the
  // meaning of values already stored.
  EXPECT_EQ(static_cast<int>(AdShowStatus::NotPassRequire), 14);
  EXPECT_EQ(EnumName(AdShowStatus::AdBusyShowing), "AdBusyShowing");
  EXPECT_EQ(EnumName(AdStatus::WaitedToRetryLoad), "WaitedToRetryLoad");
  EXPECT_EQ(ParseEnum<AdNetwork>("AppLovin"), AdNetwork::AppLovin);
  EXPECT_EQ(AdsManagerTrackingEvent::RoundTime(0.4f), 1);
  EXPECT_EQ(AdsManagerTrackingEvent::RoundTime(0), 0);
  EXPECT_EQ(AdsManagerTrackingEvent::RoundTime(3.7f), 3);
}

}  // namespace
