// The start-up sequence as the game boots it: the bar fills to the end, the age gate
// waits for its answer on a first launch, "splash_loading_end" carries whole seconds,
// and the menu takes over.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "screens/hud/MatchScreens.h"
#include "meta/rewards/GlobalManager.h"
#include "screens/menu/MainScreen.h"
#include "screens/startup/GameRoad.h"
#include "screens/startup/SplashManager.h"
#include "sdk/ads/AdsManager.h"
#include "engine/services/analytics_clients.h"
#include "engine/services/service_recorder.h"
#include "sdk/config/TavrikSDK.h"
#include "foundation/framework/framework_test_support.h"
#include "support/analytics_spy.h"

namespace {

// One frame at the splash's own 30 frames a second, so 15 steps make half a second and 60 make
// two.
constexpr float kDt = 1.0f / 30.0f;

// Each test starts with fresh service clients and an empty recorder, so the event counts belong to
// its own boot.
class Splash : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Tweens::Install();
    engine::ResetServiceClients();
    engine::ServiceRecorder::Get().Clear();
  }
  void TearDown() override {
    match_screens::UseRoadScreens(false);
    FrameworkTest::TearDown();
  }

  // Boots as the executable does and runs until the splash has handed over.
  bool Boot() {
    // Registration comes first because it returns the name of the scene to load, and the SDK is
    // built before that scene starts.
    const char* first = RegisterGameRoad();
    TavrikSDK::Build();
    engine::SceneManager::LoadScene(first);
    splash = engine::FindObjectOfType<SplashManager>();
    if (!splash) return false;
    // The disappearance of the splash object is the sign that it has handed over. The result is
    // false if that takes more than 60 simulated seconds.
    return engine::World::Get().StepUntil([] { return !engine::World::Get().FindByName("SplashManager"); }, 60, kDt);
  }

  engine::Ref<SplashManager> splash;
};

TEST_F(Splash, AFirstLaunchWaitsForTheAgeGateAndHandsOverToTheMenu) {
  ASSERT_TRUE(Boot());
  const auto ends = analytics_spy::Events("splash_loading_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(analytics_spy::Sent("analytics", "splash_loading_end").size(), 1u) << "to both back-ends";
  const std::string duration = ends[0]["params"].value("duration", "");
  EXPECT_EQ(duration.find_first_not_of("0123456789"), std::string::npos) << "whole seconds: " << duration;
  // The gate closed by itself (1 s + 5 s) and was waited for; nothing submitted.
  EXPECT_EQ(analytics_spy::Count("age_popup_show"), 1);
  EXPECT_EQ(analytics_spy::Count("age_popup_hide"), 1);
  EXPECT_EQ(analytics_spy::Count("age_popup_submit"), 0);
  // The parts add up to 13 s. It is a lower bound, since the boot may take longer.
  EXPECT_GE(std::stoi(duration), 3 + 1 + 3 + 6) << "the MREC's 3 s, the scene's settle and the gate's 6 s";
  EXPECT_FALSE(engine::World::Get().FindByName("PopupAgeConsent")) << "the gate is gone with the splash";
  MainScreen* menu = MainScreen::CheckInstance();
  ASSERT_NE(menu, nullptr);
  // These switches are read after the hand-over; ads, the frame rate and the reward queue must all
  // be released by then.
  EXPECT_TRUE(menu->IsCanShowAd);
  EXPECT_TRUE(AdsManager::IsCanShowBackOpenAd);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60) << "raised at the splash's end";
  ASSERT_NE(GlobalManager::Instance(), nullptr);
  EXPECT_TRUE(GlobalManager::Instance()->isCanShowRewardPurchase()) << "the reward queue opened last";
}

TEST_F(Splash, TheBarIsFullAndStillWhileTheGateWaits) {
  const char* first = RegisterGameRoad();
  TavrikSDK::Build();
  engine::SceneManager::LoadScene(first);
  auto* s = engine::FindObjectOfType<SplashManager>();
  ASSERT_NE(s, nullptr);
  // Held as a Ref and tested before each use, because the splash could be destroyed while the test
  // is still stepping.
  engine::Ref<engine::ui::Image> bar(s->_loadingBar);
  float lastFill = 0;
  bool monotone = true;
  auto& world = engine::World::Get();
  // The condition does two jobs: on each check it compares the fill with the last one, and it
  // stops when the gate appears. It also stops if the bar is gone, which the later assertion on
  // the bar reports as a failure.
  ASSERT_TRUE(world.StepUntil(
      [&] {
        if (!bar) return true;
        // The small tolerance keeps float rounding from counting as a step back.
        monotone = monotone && bar->fillAmount() + 1e-5f >= lastFill;
        lastFill = bar->fillAmount();
        return world.FindByName("PopupAgeConsent") != nullptr;
      },
      40, kDt));
  EXPECT_TRUE(monotone) << "the bar never goes back";
  ASSERT_TRUE(bar);
  EXPECT_NEAR(bar->fillAmount(), 1.0f, 1e-4f) << "the five shares add up to the whole bar";
  world.StepFrames(60, kDt);  // two seconds into the gate's six
  EXPECT_TRUE(world.FindByName("SplashManager")) << "the sequence waits for the gate";
  EXPECT_EQ(analytics_spy::Count("splash_loading_end"), 0);
  // The menu already exists at this point, so its existence alone does not mean that the splash is
  // over.
  ASSERT_NE(MainScreen::CheckInstance(), nullptr) << "the main scene has started under the splash";
  EXPECT_EQ(engine::Time::targetFrameRate(), 30) << "30 frames a second for as long as the splash lasts";
}

// The hourglass beside the label turns over every half second while the splash loads.
TEST_F(Splash, TheHourglassTurnsEveryHalfSecond) {
  const char* first = RegisterGameRoad();
  TavrikSDK::Build();
  engine::SceneManager::LoadScene(first);
  auto& world = engine::World::Get();
  // With this one frame the samples fall at about 0.03, 0.53, 1.03 and 1.53 s, each just past a
  // turn and not on its edge.
  world.StepFrames(1, kDt);
  engine::GameObject* icon = world.FindByName("loadingIcon");
  ASSERT_NE(icon, nullptr);
  auto* image = icon->GetComponent<engine::ui::Image>();
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    seen += image->sprite() + " ";
    world.StepFrames(15, kDt);
  }
  EXPECT_EQ(seen, "loading_0 loading_1 loading_0 loading_1 ");
}

TEST_F(Splash, AnAnsweredGateIsNotShownAgain) {
  // Stored before the boot, as an earlier launch would have left it.
  engine::PlayerPrefs::SetInt("tv_age_consent_submited", 1);
  ASSERT_TRUE(Boot());
  EXPECT_EQ(analytics_spy::Count("age_popup_show"), 0);
  // Skipping the gate must not skip the rest of the sequence: the end event is still sent once and
  // the menu is still opened for ads.
  EXPECT_EQ(analytics_spy::Count("splash_loading_end"), 1);
  ASSERT_NE(MainScreen::CheckInstance(), nullptr);
  EXPECT_TRUE(MainScreen::CheckInstance()->IsCanShowAd);
}

}  // namespace
