/*
 * Runs a match on the hint fixture's clock and checks where the tutorial hand goes and when the
 * time-scale guard steps in. Hints take turns through the match controller's counters, and a popup
 * flagged with isShowTutOther keeps the hand for its own panel. The guard is switched by a stored
 * setting that is read when the match screen is shown. The time scale is global, so the guard's
 * test puts it back to 1.
 */
#include "gameplay/bonus/hints_fixture.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/match/MatchStart.h"
#include "screens/hud/BuildItemsPopup.h"
#include "screens/hud/ShowAdsIngame.h"
#include "screens/hud/UpgradeItemsPopup.h"

// The match's hints as the screens show them.
namespace {

class HintScreensTest : public HintTest {};

TEST_F(HintScreensTest, HintsTakeTurnsBedDoorGunEveryFifteenSeconds) {
  // Parks the hand where no hint points, so an unmoved hand proves that none has come. The 14.5 s
  // and 0.6 s steps bracket the fifteenth second.
  hand->setPosition({999, 999, 0});
  StepSeconds(14.5f);
  EXPECT_EQ(Hand(), (engine::Vec3{999, 999, 0})) << "nothing before fifteen seconds";
  StepSeconds(0.6f);
  EXPECT_EQ(Hand(), home->GetBedPos()->position());
  EXPECT_EQ(gc->countShowTut, 1);
  EXPECT_TRUE(UpgradeItemsPopup::Get()->isShowTutOther) << "the upgrade popup keeps the hint's hand";
  EXPECT_FALSE(BuildItemsPopup::Get()->isShowTutOther);
  NextHint();
  EXPECT_EQ(Hand(), home->tileDoor->transform().position());
  EXPECT_EQ(gc->countShowTutDoor, 1);
  NextHint();
  EXPECT_EQ(Hand(), home->listTileEmpty.front()->transform().position()) << "the gun hint points at a free slot";
  BuildItemsPopup* build = BuildItemsPopup::Get();
  EXPECT_TRUE(build->isShowTutOther);
  EXPECT_EQ(build->handTut->anchoredPosition(), (engine::Vec2{-325, -315}));
  EXPECT_EQ(gc->countShowTut, 0) << "the turn wraps after the gun";
}

TEST_F(HintScreensTest, TheTimeScaleGuardRunsOnlyWhenTheSettingAllowsIt) {
  auto* guard = engine::FindObjectOfType<ShowAdsIngame>();
  ASSERT_NE(guard, nullptr);
  EXPECT_FALSE(guard->enabled()) << "off at the default setting";
  engine::Time::setTimeScale(0.5f);
  StepSeconds(61);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);

  // The setting has to be stored before the match screen is shown again, as that is when the guard
  // is switched on.
  records::SetInt("cf_show_ads_ingame", 0);
  match_start::ShowMatchScreen();
  ASSERT_TRUE(guard->enabled());
  engine::Time::setTimeScale(0);
  StepSeconds(70);
  EXPECT_EQ(engine::Time::timeScale(), 0) << "the countdown stands still while paused";
  engine::Time::setTimeScale(0.5f);
  StepSeconds(121);  // 60 s of game time at half speed, and a little
  EXPECT_EQ(engine::Time::timeScale(), 1);
  engine::Time::setTimeScale(1);
}

}  // namespace
