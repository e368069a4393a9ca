/*
 * Checks how banner and MREC views on the AppLovin adapter load, appear, move, hide and come back,
 * and how the cover behind the banner follows them. Tests call max directly for the view itself
 * and go through AdsManager for the cover. They compare the units' own state with the view the
 * simulated network holds, since a unit may be wanted before its view is visible. Load reports
 * need simulated time to arrive, so a Step of 0.2 s often stands between a show and the visible
 * view.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sdk/support/sdk_fixture.h"

using namespace sdk_test;
using engine::AdFormat;
using Banner = AdsManagerCallbacks::Banner;

namespace {

class BannerTest : public SdkFixture {
 protected:
  void StartWith(SdkSettings s = DefaultSettings()) {
    engine::SimulatedAdNetworkScript script;
    // Reports reach the managers a frame after they come: loaded by 0.2 s.
    script.defaults.loadLatency = 0.2 - kDt;
    BuildAndStart(s, script);
    banner = max->GetBannerByName("banner");
    mrec = max->GetMRecByName("mrec");
  }
  // A view that has not been created gives an empty result, which counts as not visible.
  bool Visible(AdFormat f, const std::string& id) const {
    auto v = network->View(f, id);
    return v && v->exists && v->visible;
  }
  AbstractNetworkManager::BannerPtr banner, mrec;
};

TEST_F(BannerTest, AShowOfANeverLoadedBannerLoadsItAndItComesOnScreenWhenLoaded) {
  StartWith();
  std::vector<std::string> events;
  Subscription a(Banner::OnDisplayEvent, std::function<void(const AdData&)>([&](const AdData&) { events.push_back("display"); }));
  Subscription b(Banner::OnLoadEvent, std::function<void(const AdData&)>([&](const AdData&) { events.push_back("load"); }));
  Subscription c(Banner::OnDisplayCompletedEvent, std::function<void(const AdData&, AdShowStatus)>(
                                                      [&](const AdData&, AdShowStatus s) { events.push_back(EnumName(s)); }));
  max->ShowBanner("main", "");
  // A MaxBanner counts as ready once its view exists, so the next show completes at once.
  EXPECT_EQ(events, (std::vector<std::string>{"display", "load"}));
  EXPECT_FALSE(Visible(AdFormat::Banner, "b1"));
  Step(0.2f);
  EXPECT_TRUE(Visible(AdFormat::Banner, "b1"));
  EXPECT_EQ(banner->LoadStatus, AdStatus::Loaded);
  // The first show ended without a completion event; this one finds the view and completes inside
  // the call.
  max->ShowBanner("main", "");
  EXPECT_EQ(events.back(), "ShowOk");
}

TEST_F(BannerTest, ALoadReportedWhileNobodyWantsTheViewHidesIt) {
  StartWith();
  max->ShowBanner("main", "");
  // Withdraws the wish while the load is running, so the report that follows must not bring the
  // view on screen.
  max->HideBanner("");
  Step(0.2f);
  EXPECT_FALSE(Visible(AdFormat::Banner, "b1"));
  EXPECT_FALSE(banner->IsShowing);
}

TEST_F(BannerTest, NewViewOptionsMakeANewViewAtTheNewPlaceAndEqualOptionsDoNot) {
  engine::Device::SetScreen(1080, 1920, 160);
  StartWith();
  max->ShowMRec("win_screen", "");
  Step(0.2f);
  auto v = network->View(AdFormat::MRec, "m1");
  ASSERT_TRUE(v && v->visible);
  EXPECT_FALSE(v->customPosition);
  EXPECT_EQ(v->position, engine::AdViewPosition::BottomCenter);
  // Handing back the current options counts as no change, which leaves createCount at 1.
  max->UpdateAdViewMRec("", mrec->CurrentAdViewOptions);
  max->ShowMRec("win_screen", "");
  EXPECT_EQ(network->View(AdFormat::MRec, "m1")->createCount, 1) << "same options: no new view";

  max->UpdateAdViewMRec("", AdViewOptions(AdUnitPosition::Bottom, 0, -30, false));
  max->ShowMRec("win_screen", "");
  v = network->View(AdFormat::MRec, "m1");
  EXPECT_EQ(v->createCount, 2);
  EXPECT_TRUE(v->customPosition);
  // 30 dp above the bottom edge, centred; pixels over the client's density.
  const float density = network->ScreenDensity();
  // In pixels, centring gives (1080 - 300) / 2 = 390, and the top edge lies at 1920 - 250 - 30 =
  // 1640.
  EXPECT_FLOAT_EQ(v->xDp, 390 / density);
  EXPECT_FLOAT_EQ(v->yDp, 1640 / density);
  Step(0.2f);
  EXPECT_TRUE(Visible(AdFormat::MRec, "m1"));
  engine::Device::ResetForTests();
}

TEST_F(BannerTest, OptionsChangedWhileLoadingReloadWhenTheLoadReports) {
  StartWith();
  max->ShowBanner("main", "");
  // The load for the old place is already under way. Its report at 0.2 s finds the options changed
  // and starts a new load, which reports at 0.4 s.
  max->UpdateAdViewBanner("", AdViewOptions(AdUnitPosition::Top, 0, 0, false));
  Step(0.2f);
  EXPECT_EQ(banner->LoadStatus, AdStatus::Loading) << "loaded with the old options: loaded again";
  Step(0.2f);
  auto v = network->View(AdFormat::Banner, "b1");
  EXPECT_EQ(v->createCount, 2);
  EXPECT_EQ(v->position, engine::AdViewPosition::TopCenter);
  EXPECT_TRUE(v->visible);
}

TEST_F(BannerTest, DismissAndRestoreBringBackOnlyWhatWasShowing) {
  StartWith();
  max->ShowBanner("main", "");
  max->ShowMRec("win_screen", "");
  Step(0.2f);
  // The MREC is hidden before the dismissal, so it is not among the views the later restore brings
  // back.
  max->HideMRec("");
  max->RestoreBannerMRecs();
  EXPECT_FALSE(Visible(AdFormat::MRec, "m1")) << "restore without a dismissal does nothing";
  max->DismissBannerMRecs();
  EXPECT_FALSE(Visible(AdFormat::Banner, "b1"));
  EXPECT_FALSE(banner->IsShowing);
  max->RestoreBannerMRecs();
  EXPECT_TRUE(Visible(AdFormat::Banner, "b1"));
  EXPECT_FALSE(Visible(AdFormat::MRec, "m1"));
  max->HideBannerMRecs();
  EXPECT_FALSE(Visible(AdFormat::Banner, "b1"));
  EXPECT_FALSE(banner->IsShowing || mrec->IsShowing);
}

TEST_F(BannerTest, RemovedBannersAnswerRemoveAdAndAreNotTouched) {
  StartWith();
  DataSdkManager::SetRemoveAd(true);
  AdShowStatus status = AdShowStatus::ShowOk;
  Subscription c(Banner::OnDisplayCompletedEvent,
                 std::function<void(const AdData&, AdShowStatus)>([&](const AdData&, AdShowStatus s) { status = s; }));
  max->ShowBanner("main", "");
  EXPECT_EQ(status, AdShowStatus::RemoveAd);
  EXPECT_FALSE(banner->IsShowing);
  EXPECT_FALSE(network->View(AdFormat::Banner, "b1"));
  // An unknown name is answered as such even after ad removal, so that answer takes precedence
  // over RemoveAd.
  max->ShowBanner("main", "nope");
  EXPECT_EQ(status, AdShowStatus::AdUnitNotExists);
}

TEST_F(BannerTest, AnAdaptiveBannerAsksForTheAdaptiveParameterAndAFailedLoadRetries) {
  SdkSettings s = DefaultSettings();
  // Index 1 is the banner and index 2 the MREC in DefaultSettings, so these tests depend on that
  // order.
  s.APPLOVIN_AD_UNIT[1].Size = AdUnitSize::Adaptive;
  s.APPLOVIN_AD_UNIT[1].IsReloadIfFail = true;
  StartWith(s);
  // Replaces the whole script for b1, latency included, before the first show. The single false
  // fails one load; the retry then succeeds.
  network->SetUnitScript("b1", [] {
    engine::SimulatedAdUnitScript u;
    u.loadLatency = 0.2 - kDt;
    u.loadResults = {false};
    return u;
  }());
  max->ShowBanner("main", "");
  EXPECT_EQ(network->View(AdFormat::Banner, "b1")->extraParameters.at("adaptive_banner"), "True");
  Step(0.2f);
  EXPECT_EQ(banner->LoadStatus, AdStatus::WaitedToRetryLoad);
  // The failure came at 0.2 s; by 2.2 s the retry is loading, and its own 0.2 s fit in the last
  // step of 0.25 s.
  Step(2.0f);
  EXPECT_EQ(banner->LoadStatus, AdStatus::Loading);
  Step(0.25f);
  EXPECT_TRUE(Visible(AdFormat::Banner, "b1")) << "still wanted: it comes on screen after the retry";
}

TEST_F(BannerTest, BannerAndMRecNotificationsGoOnlyToTheirOwnList) {
  SdkSettings s = DefaultSettings();
  s.APPLOVIN_AD_UNIT[2].AdUnitIdAndroid = "b1";  // the MREC shares the banner's id
  StartWith(s);
  int clicks = 0;
  Subscription c(Banner::OnClickedEvent, std::function<void(const AdData&)>([&](const AdData& d) {
                   ++clicks;
                   EXPECT_EQ(d.AdType, AdUnitType::Banner);
                 }));
  // MREC clicks come out through the Banner event too. Of the two sent, the one for an unknown id
  // finds no unit, which leaves one click.
  network->Inject(AdFormat::MRec, "b1", engine::SimulatedNotification::Clicked);
  network->Inject(AdFormat::MRec, "unknown", engine::SimulatedNotification::Clicked);
  network->Inject(AdFormat::Banner, "unknown", engine::SimulatedNotification::Loaded);
  Step(2 * kDt);  // delivered in the first frame, handed to the main thread in the next
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(banner->LoadStatus, AdStatus::NotLoaded) << "an MREC report never reaches the banner unit";
}

// ---- the cover behind the banner

class BannerCoverTest : public BannerTest {};

TEST_F(BannerCoverTest, TheFacadeShowsTheCoverWithTheBannerAndAHideInTheSameFrameWins) {
  StartWith();
  AdsManager::ShowBanner("main");
  EXPECT_TRUE(cover->IsShowing());
  // IsShowing changes inside the call, but the object is switched a frame later, so the last
  // request of the frame decides.
  AdsManager::HideBanner();
  Step(kDt);
  EXPECT_FALSE(coverObject->activeSelf()) << "the hide asked for in the same frame wins";
  AdsManager::ShowBanner("main");
  Step(kDt);
  EXPECT_TRUE(coverObject->activeSelf());
  // 1, not 2: the show cancelled in the earlier frame made no layout.
  EXPECT_EQ(cover->layoutCount(), 1);
  EXPECT_EQ(cover->_curAdBannerSize, AdUnitSize::Banner);
  AdsManager::ShowBanner("main");
  Step(kDt);
  EXPECT_EQ(cover->layoutCount(), 1) << "same size and position: no new layout";
  DataSdkManager::SetRemoveAd(true);
  AdsManager::UpdateAdRemoveStatus();
  Step(kDt);
  EXPECT_FALSE(coverObject->activeSelf());
  EXPECT_FALSE(Visible(AdFormat::Banner, "b1"));
}

TEST_F(BannerCoverTest, TheCoverSitsUnderTheBannerWithTheSafeAreaInset) {
  engine::Device::SetScreen(1080, 1920, 480);
  engine::Device::SetSafeArea({0, 60, 1080, 1800});  // 60 px at the bottom, 60 at the top
  StartWith();
  AdsManager::ShowBanner("main");
  Step(kDt);
  EXPECT_FLOAT_EQ(cover->rect().width, 1080);
  // 50 dp at three pixels each is 150, plus the 60 px below the safe area; pivot 0 anchors the
  // cover at its bottom edge.
  EXPECT_FLOAT_EQ(cover->rect().height, 150 + 60);
  EXPECT_FLOAT_EQ(cover->rect().pivotY, 0);
  EXPECT_EQ(cover->canvasOrder(), 499);
  engine::Device::ResetForTests();
}

TEST_F(BannerCoverTest, ASwitchedOffCoverIsNeverShown) {
  SdkSettings s = DefaultSettings();
  s.BANNER_COVER_ENABLE = false;
  StartWith(s);
  AdsManager::ShowBanner("main");
  Step(kDt);
  EXPECT_FALSE(cover->IsShowing());
  EXPECT_FALSE(coverObject->activeSelf());
}

}  // namespace
