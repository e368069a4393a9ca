// The win and lose screens' rewards by mode, the doubling ad, and the credit: stored
// when the screen shows it, the ad's extra part when the ad pays, once per showing.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/ui/ui.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/PopupManager.h"
#include "screens/hud/MatchScreens.h"
#include "screens/menu/MainScreen.h"
#include "screens/results/ResultScreens.h"
#include "screens/startup/GameRoad.h"
#include "gameplay/match_fixture.h"

namespace {

// Gems and Tickets read the stored balances, not the figures on the screen, so a test can tell
// what was paid from what is merely shown.
class ResultScreens : public MatchTest {
 protected:
  void InstallScreens() override {
    RegisterGameRoad();
    engine::ui::Install();
  }
  void SetUp() override {
    MatchTest::SetUp();
    // Leave and several tests use the menu without a null check. A fatal failure in SetUp keeps
    // the test body from running, so they can rely on it.
    ASSERT_NE(MainScreen::CheckInstance(), nullptr) << "the controller's start shows the menu";
  }
  static int Gems() { return GameRes::getRes(RES_type::GEM); }
  static int Tickets() { return GameRes::getRes(RES_type::TICKET); }
  // Showing the menu is how these tests end a result screen's showing.
  static void Leave() { MainScreen::Instance()->Show(); }
};

// Four cases, each run without and with the ad, make eight passes. The PK win, for example, ends
// at 15 gems without the ad and at 30 with it.
TEST_F(ResultScreens, WinRewardsByModeAndTheAdDoublesThem) {
  struct Case {
    const char* what;
    GameEnum::GameMode mode;
    // How these two compare decides the Survivor ticket: match level 3 with a stored Normal level
    // of 4 pays none, 4 with 4 pays one.
    int currLevel, normal;
    int gems, tickets;
  };
  const Case cases[] = {
      {"PK", GameEnum::GameMode::PKMode, 4, 1, 15, 0},
      {"first clear of the newest Survivor night", GameEnum::GameMode::Survivor, 3, 4, 3, 0},
      {"Survivor replay at the newest night", GameEnum::GameMode::Survivor, 4, 4, 3, 1},
      {"Challenge on PK level 5 with Normal 3", GameEnum::GameMode::Challenge, 5, 3, 3, 1},
  };
  for (const Case& c : cases) {
    for (bool ad : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (ad ? " with the ad" : ""));
      // Both balances go back to zero on every pass, so the expected figures are plain rewards and
      // not running sums.
      engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::GEM), 0);
      engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::TICKET), 0);
      // The stored level, the mode and the match level must all be set before Show, because the
      // rewards are checked right after it with no frame stepped in between.
      GameRes::SetLevel(Level_type::Normal, c.normal);
      gc->SetMode(c.mode);
      gc->SetLevel(c.currLevel);
      WinScreen* w = WinScreen::Instance();
      ASSERT_NE(w, nullptr);
      w->Show();
      EXPECT_EQ(w->gemEarn, c.gems);
      EXPECT_EQ(w->ticketEarn, c.tickets);
      // The check is on the text's parent, so a win without tickets hides the whole entry and not
      // only its number.
      EXPECT_EQ(w->ticketEarnTxt->gameObject()->parent()->activeSelf(), c.tickets > 0);
      EXPECT_EQ(Gems(), c.gems) << "stored as the screen shows it";
      EXPECT_EQ(Tickets(), c.tickets);
      const int k = ad ? 2 : 1;
      if (ad) {
        // The handler is called directly, so no ad network takes part. The last argument says
        // whether the reward was earned.
        w->OnRewardAd(AdShowStatus::ShowOk, true);
        w->OnRewardAd(AdShowStatus::ShowOk, true);  // a second answer doubles nothing more
        EXPECT_EQ(Gems(), c.gems * 2) << "the extra part stored as the ad pays";
        EXPECT_EQ(Tickets(), c.tickets * 2);
        EXPECT_EQ(w->gemEarnTxt->text(), std::to_string(c.gems * 2));
        // The text is refreshed even where the entry is hidden: for the PK win it reads "0".
        EXPECT_EQ(w->ticketEarnTxt->text(), std::to_string(c.tickets * 2));
        EXPECT_FALSE(w->bonusRewardBtn->gameObject()->activeSelf());
      }
      Leave();
      EXPECT_EQ(Gems(), c.gems * k);
      EXPECT_EQ(Tickets(), c.tickets * k);
      // A second leave and four more seconds would bring out a credit tied to hiding the screen or
      // to a delayed task.
      Leave();
      StepSeconds(4);
      EXPECT_EQ(Gems(), c.gems * k) << "credited once";
    }
  }
}

// The status is ShowOk in both answers, so only the earned flag tells them apart. The Survivor
// loss pays 1 gem, the unearned answer leaves it at 1, and the earned one makes it 2.
TEST_F(ResultScreens, AFailedAdShowsItsNoticeAndDoublesNothing) {
  gc->SetMode(GameEnum::GameMode::Survivor);
  LoseScreen* l = LoseScreen::Instance();
  ASSERT_NE(l, nullptr);
  l->Show();
  // Taken beforehand so that the check counts only the notice this answer raises.
  const int notices = hud_spy::Record().notices;
  l->OnRewardAd(AdShowStatus::ShowOk, false);
  EXPECT_EQ(hud_spy::Record().notices, notices + 1);
  EXPECT_EQ(hud_spy::Record().lastNotice, "Please watch the entire video to receive your reward.");
  EXPECT_EQ(l->gemEarn, 1);
  EXPECT_TRUE(l->bonusRewardBtn->gameObject()->activeSelf()) << "the player may try again";
  EXPECT_EQ(Gems(), 1);
  // An unearned answer must not use up the showing's one doubling, or this retry would pay
  // nothing.
  l->OnRewardAd(AdShowStatus::ShowOk, true);
  EXPECT_EQ(l->gemEarn, 2);
  EXPECT_EQ(Gems(), 2);
  Leave();
  EXPECT_EQ(Gems(), 2);
}

// A Show without a leave in between belongs to the same showing. Were it treated as a new one, the
// balance would go from 30 to 45 and the text back to 15.
TEST_F(ResultScreens, ShownAgainWhileUpPaysNothingMore) {
  gc->SetMode(GameEnum::GameMode::PKMode);
  WinScreen* w = WinScreen::Instance();
  w->Show();
  w->OnRewardAd(AdShowStatus::ShowOk, true);
  EXPECT_EQ(Gems(), 30);
  w->Show();
  EXPECT_EQ(Gems(), 30);
  EXPECT_EQ(w->gemEarnTxt->text(), "30") << "the doubled amount stays shown";
  EXPECT_FALSE(w->bonusRewardBtn->gameObject()->activeSelf());
  Leave();
  EXPECT_EQ(Gems(), 30);
}

TEST_F(ResultScreens, AnAdAnswerOfAnEarlierShowingDoublesNothingNow) {
  gc->SetMode(GameEnum::GameMode::Survivor);
  LoseScreen* l = LoseScreen::Instance();
  // Each showing pays its own gem, so the two of them give the balance of 2 checked below.
  l->Show();
  Leave();
  l->Show();
  EXPECT_EQ(Gems(), 2);
  // The third argument names the showing that asked for the ad. Leaving it out, as the next call
  // does, answers for the current showing, which then adds its one gem and makes 3.
  l->OnRewardAd(AdShowStatus::ShowOk, true, 1);  // asked on the first showing, answered late
  EXPECT_EQ(Gems(), 2);
  EXPECT_TRUE(l->bonusRewardBtn->gameObject()->activeSelf());
  l->OnRewardAd(AdShowStatus::ShowOk, true);
  EXPECT_EQ(Gems(), 3);
}

TEST_F(ResultScreens, LoseRewardsByModeAndButtonsAfterThreeSeconds) {
  for (auto [mode, gems] : {std::pair{GameEnum::GameMode::Survivor, 1}, std::pair{GameEnum::GameMode::PKMode, 0},
                            std::pair{GameEnum::GameMode::Challenge, 0}}) {
    SCOPED_TRACE(EnumName(mode));
    // Reset on every pass because the prefs keep the previous mode's gem.
    engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::GEM), 0);
    gc->SetMode(mode);
    LoseScreen* l = LoseScreen::Instance();
    l->Show();
    EXPECT_EQ(l->bonusRewardBtn->gameObject()->activeSelf(), gems > 0) << "no ad without a reward";
    EXPECT_FALSE(l->tryAgainBtn->gameObject()->activeSelf());
    // The two steps straddle the three seconds: 2.9 s is still too early, and 3.1 s in total is
    // past it.
    StepSeconds(2.9f);
    EXPECT_FALSE(l->backMenuBtn->gameObject()->activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(l->backMenuBtn->gameObject()->activeSelf());
    EXPECT_TRUE(l->tryAgainBtn->gameObject()->activeSelf());
    // This also ends the showing, so the next mode starts a fresh one. The balance is checked
    // after leaving to show that the button adds nothing.
    l->ClickBackMenu();
    EXPECT_EQ(Gems(), gems);
  }
}

TEST_F(ResultScreens, FromTheSecondLossTheAdHintShowsOnlyWhereItsButtonIs) {
  // Stores one earlier loss, so the losses shown below count as later ones.
  PlayerPrefsUtil::SetSkilltreeLose(1);
  for (auto [mode, hint] : {std::pair{GameEnum::GameMode::Survivor, true}, std::pair{GameEnum::GameMode::PKMode, false},
                            std::pair{GameEnum::GameMode::Challenge, false}}) {
    SCOPED_TRACE(EnumName(mode));
    gc->SetMode(mode);
    LoseScreen* l = LoseScreen::Instance();
    l->Show();
    EXPECT_EQ(l->tutAds->activeSelf(), hint);
    EXPECT_EQ(l->bonusRewardBtn->gameObject()->activeSelf(), hint);
    EXPECT_FALSE(l->tutSkillTree->activeSelf());
    Leave();
  }
}

TEST_F(ResultScreens, AScreenDisabledBeforeAnyShowCreditsNothing) {
  WinScreen* w = WinScreen::Instance();
  ASSERT_NE(w, nullptr);
  // An amount no real reward here gives: if disabling the object paid out by itself, the balance
  // would show 99 instead of 0.
  w->gemEarn = 99;
  w->gameObject()->SetActive(false);
  w->gameObject()->SetActive(true);
  w->gameObject()->SetActive(false);
  EXPECT_EQ(Gems(), 0);
}

TEST_F(ResultScreens, TheSkillTreeButtonTopsGemsUpToFifteenOnlyTheFirstTime) {
  // From 9, the loss makes 10 and the top-up lifts it to 15. From 20, the loss makes 21, which is
  // already above 15 and so stays.
  for (auto [before, after] : {std::pair{9, 15}, std::pair{20, 20 + 1}}) {
    SCOPED_TRACE(before);
    // Clearing the counter makes each pass a first time again.
    PlayerPrefsUtil::SetSkilltreeLose(0);
    engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::GEM), before);
    gc->SetMode(GameEnum::GameMode::Survivor);
    LoseScreen::Instance()->Show();
    LoseScreen::Instance()->ClickSkillTree();
    EXPECT_EQ(Gems(), after) << "the loss's gem as the screen shows, then the top-up";
    EXPECT_EQ(PlayerPrefsUtil::SkilltreeLose(), 1);
    EXPECT_EQ(MainScreen::Instance()->currTab, 4);
  }
  // The counter is left at 1 here on purpose, so 3 gems become 4 through the loss alone, although
  // that is below 15.
  engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::GEM), 3);
  LoseScreen::Instance()->Show();
  LoseScreen::Instance()->ClickSkillTree();
  EXPECT_EQ(Gems(), 4) << "never a second top-up";
}

TEST_F(ResultScreens, RetryingWithoutEnergyGoesToTheMenuWithTheEnergyPopupInChallengeToo) {
  engine::PlayerPrefs::SetInt(GameRes::ResKey(RES_type::ENERGY), 0);
  gc->SetMode(GameEnum::GameMode::Challenge);
  LoseScreen::Instance()->Show();
  LoseScreen::Instance()->ClickTryAgain();
  EXPECT_TRUE(MainScreen::Instance()->gameObject()->activeInHierarchy());
  ASSERT_NE(PopupManager::Existing(), nullptr);
  // Checked before back() is called, which is undefined on an empty container.
  ASSERT_FALSE(PopupManager::Existing()->popupStacks.empty());
  EXPECT_EQ(PopupManager::Existing()->popupStacks.back()->name(), "EarnEnergyPopup");
}

TEST_F(ResultScreens, EachShowingPlaysItsScreensAnimationOnceFromTheStart) {
  gc->SetMode(GameEnum::GameMode::Survivor);
  WinScreen* w = WinScreen::Instance();
  w->Show();
  ASSERT_NE(w->skelWin, nullptr);
  EXPECT_EQ(w->skelWin->CurrentAnimation(), "show");
  const engine::TrackEntry* e = w->skelWin->AnimationState()->GetCurrent(0);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->loop);
  StepSeconds(2);
  // The entry is fetched again after the two seconds instead of reusing the earlier pointer.
  EXPECT_TRUE(w->skelWin->AnimationState()->GetCurrent(0)->IsComplete()) << "played through, holding its end";
  Leave();
  w->Show();
  // No frame has run since Show, so a time near zero proves a restart. An entry kept from the
  // first showing would still stand at its end.
  EXPECT_LT(w->skelWin->AnimationState()->GetCurrent(0)->trackTime(), 0.1) << "a new showing starts it again";

  LoseScreen* l = LoseScreen::Instance();
  l->Show();
  ASSERT_NE(l->skelLose, nullptr);
  EXPECT_EQ(l->skelLose->CurrentAnimation(), l->animShow);
  EXPECT_FALSE(l->skelLose->AnimationState()->GetCurrent(0)->loop);
}

TEST_F(ResultScreens, TheMenusSkinPreviewTakesTheOfferedSkinAndTheEmptyLinkOpensNothing) {
  MainScreen* m = MainScreen::Instance();
  ASSERT_NE(m->skin, nullptr);
  EXPECT_EQ(m->skin->skin(), "Skin_0");
  // The counts before the change let the test require exactly one pose reset and one redraw,
  // whatever the menu did while starting.
  const int poses = m->skin->setupPoseCount(), redraws = m->skin->meshUpdates();
  m->SetSkinPreview(3);
  EXPECT_EQ(m->skin->skin(), "Skin_3");
  EXPECT_EQ(m->skin->setupPoseCount(), poses + 1);
  EXPECT_EQ(m->skin->meshUpdates(), redraws + 1) << "redrawn at once";
  m->SetSkinPreview(42);
  EXPECT_EQ(m->skin->skin(), "Skin_3") << "a skin the preview lacks leaves the one shown";

  ASSERT_NE(m->openFanpageBtn, nullptr);
  // Compared by count, so addresses opened earlier in the run do not matter.
  const size_t opened = engine::Application::openedUrls().size();
  m->openFanpageBtn->onClick.Invoke();
  EXPECT_EQ(engine::Application::openedUrls().size(), opened);
  ASSERT_NE(m->earnGemBtn, nullptr) << "the gem button is the menu's";
}

}  // namespace
