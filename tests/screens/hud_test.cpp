/*
 * Opens the match's popups through their manager, builds the booster bar and the portraits from
 * code, and presses their buttons by calling the handlers directly. Results are read back from
 * gems, stored prefs, the time scale, the game state and the logged events. Much of this state is
 * global, so a test writes the balances and levels it needs before opening anything, because
 * popups and buttons read them when shown or initialized. Popups that stop the game must set the
 * time scale back to 1 as they close.
 */
#include "engine/audio/audio.h"
#include "engine/core/templates.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/MenuDataSO.h"
#include "gameplay/actors/BossBase.h"
#include "foundation/framework/MyFramework.h"
#include "screens/hud/BoosterButtons.h"
#include "screens/hud/HudCounters.h"
#include "screens/hud/IngameInappPopup.h"
#include "screens/hud/MatchPopups.h"
#include "screens/hud/PausePopup.h"
#include "screens/hud/ReceivePopup.h"
#include "screens/hud/RepairDoorPopup.h"
#include "screens/menu/PopupButtons.h"
#include "screens/menu/PopupNoti.h"
#include "screens/popups_fixture.h"

namespace {

class HudTest : public PopupsTest {
 protected:
  // The template is registered before the manager is asked for the popup, so a test can open any
  // popup type without preparation.
  template <typename P>
  P* Open() {
    P::RegisterTemplate();
    return match_popups::Manager()->showPopup<P>();
  }
  // A code-made piece of the HUD, woken as the screen's template wakes it.
  template <typename F>
  engine::GameObject* MakeHud(F build) {
    // The counter gives each call its own template name, TestHud1, TestHud2 and so on, so a later
    // build is never registered under an earlier one's name.
    static int n = 0;
    const std::string name = "TestHud" + std::to_string(++n);
    // The builder usually captures the test's locals by reference to hand back pointers. It must
    // therefore run while they are alive, which is why the template is instantiated right here and
    // its name is not passed on.
    engine::Templates::Register(name, [build](engine::GameObject& g) {
      g.AddComponent<engine::ui::RectTransform>();
      build(g);
    });
    return engine::Templates::Instantiate(name, nullptr);
  }
  static int Gems() { return GameRes::getRes(RES_type::GEM); }
  // Shown once its panel is (the claim buttons sit on the opened chest).
  static bool On(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
};

TEST_F(HudTest, AFailedRewardedAdSaysWhyByItsStatus) {
  // Pairs a status with the notice's text and with whether the open button appears. Only a missing
  // connection offers that button. An ad that was shown without being earned has its own text, and
  // the other two share one.
  struct Case {
    AdShowStatus status;
    const char* text;
    bool open;
  } cases[] = {
      {AdShowStatus::NoInternet, PopupNoti::kOffline, true},
      {AdShowStatus::ShowOk, PopupNoti::kNotEarned, false},
      {AdShowStatus::AdNotAvailable, PopupNoti::kNoAds, false},
      {AdShowStatus::LoadTimeOut, PopupNoti::kNoAds, false},
  };
  for (const Case& c : cases) {
    PopupNoti::ShowNotiRewardAdFailed(c.status, true);
    // Takes the notice the manager already holds, or shows it if there is none, so the loop works
    // for the first case as well as for the later ones.
    PopupNoti* p = match_popups::Manager()->Resident<PopupNoti>();
    if (!p) p = match_popups::Manager()->showPopup<PopupNoti>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->_contentText->text(), c.text);
    EXPECT_EQ(p->_titleText->text(), "Notification");
    EXPECT_EQ(Active(p->_openButton), c.open);
    EXPECT_TRUE(Active(p->_bgButton));
    EXPECT_TRUE(match_popups::Manager()->isShowOverPop);
    p->Close();
    EXPECT_FALSE(p->isShowed);
    // Must drop with every close: the next case expects the flag to be raised by its own notice.
    EXPECT_FALSE(match_popups::Manager()->isShowOverPop);
  }
}

TEST_F(HudTest, TheFirstDoorRepairOfANewPlayerIsFreeAndStillCountsAnAd) {
  GameRes::SetLevel(Level_type::Normal, 1);
  // Level 1 with this record at 0 is what makes the player new. The repair sets it to 1, so the
  // free offer is used up.
  records::SetInt("check_first_repair", 0);
  const int ads = engine::PlayerPrefs::GetInt("Mission_WatchAds", 0);
  RepairDoorPopup* p = Open<RepairDoorPopup>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(gc->gameState, GameEnum::GameState::Pause);
  EXPECT_TRUE(Active(p->handTut));
  EXPECT_FALSE(Active(p->adsIcon));
  const int level = home->door->level;
  // No ad icon is shown, yet the call goes the ad's way: the door gains a level, the watched-ads
  // mission counts one more, and the popup closes and lets the match run again. The level and the
  // ad count were read beforehand, so the checks hold for any starting value.
  p->ContinueByAds();
  EXPECT_FALSE(p->isShowed);
  EXPECT_EQ(home->door->level, level + 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Mission_WatchAds", 0), ads + 1);
  EXPECT_EQ(records::GetInt("check_first_repair"), 1);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(gc->gameState, GameEnum::GameState::InGame);
}

TEST_F(HudTest, RepairByGemsNeedsThirtyAndGivingUpLetsTheDoorBreakNextTime) {
  GameRes::SetLevel(Level_type::Normal, 3);
  // Written straight to the key that Gems() reads, so the balance is exact. It is one short of the
  // price of 30.
  engine::PlayerPrefs::SetInt("game_res_gem", 29);
  RepairDoorPopup* p = Open<RepairDoorPopup>();
  p->ContinueByGem();
  EXPECT_TRUE(p->isShowed) << "too few gems: the price animates, nothing else";
  EXPECT_EQ(p->animText->PlayCount("Action"), 1);
  EXPECT_EQ(Gems(), 29);
  engine::PlayerPrefs::SetInt("game_res_gem", 30);
  // The same open popup is tried again. 30 - 30 leaves 0, so the refused attempt before it cannot
  // have charged anything.
  p->ContinueByGem();
  EXPECT_FALSE(p->isShowed);
  EXPECT_EQ(Gems(), 0);
  p = Open<RepairDoorPopup>();
  // Giving up spends nothing and sets the door's broken count to 3, while the match resumes as it
  // does after a repair.
  p->CloseAndResetDoorBroken();
  EXPECT_EQ(home->door->countBrokenDoor, 3);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(HudTest, TheChestDrawsByBoxAndSetsTheNextBoxByTheClaim) {
  // A new player's first box on night 1: 2000 gold and 128 energy, for free.
  GameRes::SetLevel(Level_type::Normal, 1);
  gc->SetLevel(1);
  // This flag, with level 1, selects the fixed first box and its free claim button. Once it is
  // false, the box is claimed with gems instead.
  gc->isFirstItemBonus = true;
  ReceivePopup* p = Open<ReceivePopup>();
  EXPECT_TRUE(On(p->receiveBtn));
  EXPECT_FALSE(On(p->m_GemBtn));
  // The draw happens on opening, before any claim: coin and diamond hold the amounts, and the
  // match's totals stay as they are until SetAds pays them out.
  p->OpenChest();
  EXPECT_EQ(p->coin, 2000);
  EXPECT_EQ(p->diamond, 128);
  EXPECT_EQ(p->itemReward[0]->txtValue->text(), "2000");
  EXPECT_FALSE(Active(p->itemReward[2]));
  const int gold = gc->coinTotal, energy = gc->diamondTotal;
  p->SetAds(false);
  EXPECT_EQ(gc->coinTotal, gold + 2000);
  EXPECT_EQ(gc->diamondTotal, energy + 128);
  // How the box was left sets the wait for the next one: 20 s after this claim, 30 s after one
  // that was given up.
  EXPECT_FLOAT_EQ(gc->timeShowItemBonus, 20);
  // Later boxes: 320 gold or 120 energy, never a gun; given up, the next is 30 s away.
  gc->isFirstItemBonus = false;
  // The draw is random, so it is repeated. Each box must hold exactly one of the two prizes, with
  // the other amount at 0, and a gun must not come up in any of them.
  for (int i = 0; i < 12; ++i) {
    p = Open<ReceivePopup>();
    EXPECT_FALSE(On(p->receiveBtn));
    EXPECT_TRUE(On(p->m_GemBtn));
    p->OpenChest();
    EXPECT_FALSE(p->isRandomGun);
    EXPECT_TRUE((p->coin == 320 && p->diamond == 0) || (p->coin == 0 && p->diamond == 120)) << p->coin;
    p->ClosePopup();
    EXPECT_FLOAT_EQ(gc->timeShowItemBonus, 30);
  }
  // For gems: 15, or nothing.
  engine::PlayerPrefs::SetInt("game_res_gem", 14);
  p = Open<ReceivePopup>();
  p->OpenChest();
  // With 14 gems the claim is refused and the opened chest stays on screen, so the same prize can
  // still be bought once the balance reaches 15.
  p->GetRewardByGem();
  EXPECT_TRUE(p->isShowed);
  engine::PlayerPrefs::SetInt("game_res_gem", 15);
  p->GetRewardByGem();
  EXPECT_FALSE(p->isShowed);
  EXPECT_EQ(Gems(), 0);
}

TEST_F(HudTest, TheGemRefillChargesOnceEvenWithDuplicateRows) {
  PopupManager* pm = match_popups::Manager();
  ASSERT_NE(pm->boostItemSO, nullptr);
  const auto* shipped = pm->boostItemSO;
  BoostItemSO doubled = *shipped;
  // A second row for the same booster, at 12 gems. One charge takes 30 to 18; charging per
  // matching row would leave 6 and give two boosters.
  doubled.listBoostItem.push_back({EBoostItem::StunBosses, 12, "StunBosses", "", ""});
  // The manager now points at a local of this test. It has to be pointed back before the function
  // ends, so no fatal assertion may stand between here and the last line.
  pm->boostItemSO = &doubled;
  GameData::SetBoosteItemNumber(EBoostItem::StunBosses, 0);
  engine::PlayerPrefs::SetInt("game_res_gem", 30);
  int refreshed = -1;
  // Starts at -1, which is no booster's number, so the check below fails if the event is not
  // raised at all. The link is held in a variable to keep the subscription for the whole test.
  auto link = IngameInappPopup::UpdateBoosterUI.Connect([&](EBoostItem b) { refreshed = static_cast<int>(b); });
  IngameInappPopup* p = Open<IngameInappPopup>();
  p->ChangeBoosterType(EBoostItem::StunBosses);
  EXPECT_TRUE(Active(p->inGameBoosterPanel[1]));
  EXPECT_FALSE(Active(p->inGameBoosterPanel[2]));
  p->boosterPurchaseBtn->GetBooster();
  EXPECT_EQ(Gems(), 18);
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::StunBosses), 1);
  EXPECT_FALSE(p->isShowed);
  EXPECT_EQ(refreshed, static_cast<int>(EBoostItem::StunBosses)) << "hiding names the kind";
  pm->boostItemSO = shipped;
}

TEST_F(HudTest, AMenuBoosterButtonRetargetsTheOpenRefillOnlyWhileItIsShown) {
  IngameInappPopup* p = Open<IngameInappPopup>();
  p->ChangeBoosterType(EBoostItem::BurnBosses);
  // The event has to reach both the popup and its buy button, each of which keeps its own
  // boostItem. If only one followed, the player would see one booster and buy another.
  ShowGetBoosterPopupBtn::OnClickBtn.Raise(EBoostItem::StunBosses);
  EXPECT_EQ(p->boostItem, EBoostItem::StunBosses);
  EXPECT_EQ(p->buyInappBoosterBtn->boostItem, EBoostItem::StunBosses);
  EXPECT_EQ(p->buyInappBoosterBtn->numText->text(), "x5");
  p->Hide();
  EXPECT_FALSE(ShowGetBoosterPopupBtn::OnClickBtn.HasSubscribers()) << "a hidden refill no longer listens";
  // Raised with nobody subscribed, so the hidden popup keeps the booster it had last.
  ShowGetBoosterPopupBtn::OnClickBtn.Raise(EBoostItem::DoorShield);
  EXPECT_EQ(p->boostItem, EBoostItem::StunBosses);
}

TEST_F(HudTest, ThePopupsLabelsFollowThePickedLanguage) {
  PausePopup* pause = Open<PausePopup>();
  Step(2);
  // The true argument includes inactive children: the Yes button's label is read while its panel
  // is still hidden.
  auto label = [](engine::ui::Button* b) { return b->GetComponentInChildren<engine::ui::Text>(true)->text(); };
  EXPECT_EQ(label(pause->resumeBtn), "Resume");
  EXPECT_EQ(label(pause->YesBtn), "Yes");
  MyFramework::SetLang("fr");
  MutilLanguage::Instance()->initRes();
  // The language is picked, its texts are loaded, and only then are the labels told to change.
  // Told earlier, they would still read the old texts.
  MutilLanguage::Instance()->ChangeLang();
  EXPECT_EQ(label(pause->resumeBtn), "Reprendre");
  // This panel was inactive during the change, so its label has to catch up when it is shown. The
  // open popup's label above changed without being reopened.
  pause->OkPopup->SetActive(true);  // the question, first shown after the change
  Step(2);
  EXPECT_EQ(label(pause->YesBtn), "Oui");
  // Opened after the change, with its price in the text.
  RepairDoorPopup* repair = Open<RepairDoorPopup>();
  EXPECT_EQ(repair->animText->GetComponent<engine::ui::Text>()->text(), "Réparer : 30 gemmes");
  // Switching back checks that a label with a number in it is filled in again with its price, and
  // it leaves English set when the test ends.
  MyFramework::SetLang("us");
  MutilLanguage::Instance()->initRes();
  MutilLanguage::Instance()->ChangeLang();
  Step(2);
  EXPECT_EQ(repair->animText->GetComponent<engine::ui::Text>()->text(), "Repair: 30 gems");
}

TEST_F(HudTest, TheBarShowsItsButtonsByLevelAndMoreTogglesAll) {
  // On level 1 the first button waits for the repair tutorial's record; on level 2 it shows
  // without it; from level 3 all four show. Each row is applied by a new Initialize, which reads
  // the level and the record again.
  struct Case {
    int normal, tutRepair;
    bool shown[4];
  } cases[] = {{1, 0, {false, false, false, false}},
               {1, 1, {true, false, false, false}},
               {2, 0, {true, false, false, false}},
               {3, 0, {true, true, true, true}}};
  TutBoosterCtrl* bar = nullptr;
  MakeHud([&](engine::GameObject& g) { bar = booster_bar::Build(&g); });
  ASSERT_TRUE(bar && bar->boosterBtn.size() == 4);
  for (const Case& c : cases) {
    GameRes::SetLevel(Level_type::Normal, c.normal);
    records::SetInt("check_tut_repair", c.tutRepair);
    bar->Initialize();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Active(bar->boosterBtn[i]), c.shown[i]) << c.normal << " " << i;
  }
  // The bar is still on level 3 from the last row, so the second press must bring back all four.
  bar->OnClickMore();
  for (BaseBooster* b : bar->boosterBtn) EXPECT_FALSE(Active(b));
  bar->OnClickMore();
  for (BaseBooster* b : bar->boosterBtn) EXPECT_TRUE(Active(b));
}

TEST_F(HudTest, TheFoldKeepsTheNightsGatingAndTheCoolDownsAndTurnsItsArrow) {
  GameRes::SetLevel(Level_type::Normal, 2);
  TutBoosterCtrl* bar = nullptr;
  MakeHud([&](engine::GameObject& g) { bar = booster_bar::Build(&g); });
  StepSeconds(0.1f);  // its start finds the arrow
  bar->Initialize();
  ASSERT_NE(bar->arrow, nullptr);
  const bool nightTwo[4] = {true, false, false, false};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Active(bar->boosterBtn[i]), nightTwo[i]);
  EXPECT_EQ(bar->arrow->localScale().y, 1.0f) << "out: the arrow points up";
  BaseBooster* shield = bar->boosterBtn[0];
  // Two shields, so one is left after the use below. The button can then be pressed again as soon
  // as the cool-down ends, and its state speaks for the cool-down alone.
  GameData::SetBoosteItemNumber(EBoostItem::DoorShield, 2);
  shield->UpdateNumText();
  shield->Action();
  ASSERT_TRUE(shield->coolingDown());
  StepSeconds(10);
  // Folded at 10 s and unfolded at 20 s of a 30 s cool-down. The fill must stand at 10 / 30: it
  // would read about 0.67 if the hidden time were not counted, and the cool-down would be gone if
  // folding reset it.
  bar->OnClickMore();
  for (BaseBooster* b : bar->boosterBtn) EXPECT_FALSE(Active(b));
  EXPECT_EQ(bar->arrow->localScale().y, -1.0f) << "folded: turned over";
  StepSeconds(10);
  bar->OnClickMore();
  // Unfolding applies the level's rule again. Showing every button here would give night 2 three
  // boosters it has not unlocked.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Active(bar->boosterBtn[i]), nightTwo[i]) << "night 2 shows the shield only";
  EXPECT_EQ(bar->arrow->localScale().y, 1.0f);
  EXPECT_TRUE(shield->coolingDown()) << "no free booster by folding";
  EXPECT_FALSE(shield->shieldBtn->interactable());
  EXPECT_NEAR(shield->fill->fillAmount(), 10.0f / 30.0f, 0.01f) << "the fold's 10 s counted";
  StepSeconds(10.1f);
  EXPECT_FALSE(shield->coolingDown());
  EXPECT_TRUE(shield->shieldBtn->interactable());
}

TEST_F(HudTest, ABurnSpendsOneRaisesOnceAndCoolsDownInGameTimeOnly) {
  GameRes::SetLevel(Level_type::Normal, 3);
  TutBoosterCtrl* bar = nullptr;
  MakeHud([&](engine::GameObject& g) { bar = booster_bar::Build(&g); });
  BaseBooster* burn = bar->boosterBtn[1];
  ASSERT_EQ(burn->boostItem, EBoostItem::BurnBosses);
  // A single burn, so this one use empties the stock, and the button changes from a number to the
  // plus sign.
  GameData::SetBoosteItemNumber(EBoostItem::BurnBosses, 1);
  burn->UpdateNumText();
  int raised = 0;
  auto link = BurnBtn::BurnBoss.Connect([&] { ++raised; });
  burn->Action();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(GameData::GetBoosterItemNumber(EBoostItem::BurnBosses), 0);
  EXPECT_EQ(burn->numberText->text(), "<size=70>+</size>");
  EXPECT_FALSE(burn->shieldBtn->interactable());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("first_use_burn", 0), 1);
  engine::Time::setTimeScale(0);
  StepSeconds(40);
  EXPECT_TRUE(burn->coolingDown()) << "a paused game freezes the cool-down";
  engine::Time::setTimeScale(1);
  // The 40 paused seconds count for nothing, so the full 30 s still lie ahead: locked at 29.5 s,
  // free at 30.1 s.
  StepSeconds(29.5f);
  EXPECT_FALSE(burn->shieldBtn->interactable());
  StepSeconds(0.6f);
  EXPECT_TRUE(burn->shieldBtn->interactable());
  // Empty while paused: nothing opens.
  gc->SetState(GameEnum::GameState::Pause);
  // The stock is empty, so the press cannot burn. With the match paused it must not open the
  // refill either, and the event's count stays at 1.
  burn->Action();
  EXPECT_EQ(match_popups::Manager()->popupStacks.size(), 0u);
  gc->SetState(GameEnum::GameState::InGame);
  EXPECT_EQ(raised, 1);
}

TEST_F(HudTest, PortraitsCountTheirTargetersAndBossKills) {
  SelectImgGroup* chars = nullptr;
  ImgBossGroup* bosses = nullptr;
  MakeHud([&](engine::GameObject& g) {
    chars = hud_counters::BuildPortraits(&g, {0, 0});
    bosses = hud_counters::BuildBossPortraits(&g, {0, 0});
  });
  // An event raised before this step would find no listeners and be lost, and the counts below
  // would be wrong.
  StepSeconds(0.1f);  // their start subscribes them
  SelectImage* rival = chars->selectImgGroup[2];
  // The portrait counts its targeters instead of keeping a yes or no. Two bosses target it and one
  // lets go, which leaves one, so the red mark stays until the second cancel brings the count to
  // 0.
  BossBase::SetTarget.Raise(rival->id);
  BossBase::SetTarget.Raise(rival->id);
  BossBase::CancelTarget.Raise(rival->id);
  EXPECT_TRUE(Active(rival->redImg)) << "another boss still targets it";
  BossBase::CancelTarget.Raise(rival->id);
  EXPECT_FALSE(Active(rival->redImg));
  BossBase::SetImgDead.Raise(rival->id);
  EXPECT_TRUE(Active(rival->xDead));

  ImageBoss* b = bosses->imageBossGroup[0];
  // Boss 4 with a total of 3. CheckDead carries the boss's number, so the three kills below reach
  // this portrait and one for 99 does not.
  b->SetImg(4, 3);
  std::vector<std::string> seen;
  // The text is read before each kill and once more after the last, which gives four readings from
  // three kills and includes the starting 0/3.
  for (int i = 0; i < 3; ++i) {
    seen.push_back(b->countTxt->text());
    BossBase::CheckDead.Raise(4);
  }
  seen.push_back(b->countTxt->text());
  EXPECT_EQ(seen, (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3"}));
  EXPECT_EQ(b->countTxt->color().g, 0) << "red at the total";
  EXPECT_TRUE(b->deadImg->activeSelf());
  BossBase::CheckDead.Raise(99);  // no portrait: nothing changes
  EXPECT_EQ(b->count, 3);
}

TEST_F(HudTest, QuittingFromThePauseEndsTheMatchOnceWhateverHappensWhileTheAdPlays) {
  PausePopup* p = Open<PausePopup>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // The pause stops time only, whereas the door repair also changes the state. Code that asks for
  // the state still sees a running match here.
  EXPECT_EQ(gc->gameState, GameEnum::GameState::InGame) << "the pause leaves the state as it was";
  int ends = 0;
  auto link = GameController::OnMatchEnded.Connect([&](bool) { ++ends; });
  p->HomeAction();
  EXPECT_TRUE(p->OkPopup->activeSelf());
  p->NoAction();
  EXPECT_FALSE(p->OkPopup->activeSelf());
  EXPECT_TRUE(p->isShowed) << "No keeps the match paused";
  EXPECT_EQ(analytics_spy::Count("level_end"), 0);
  // The quit is logged, time runs again and the state leaves InGame at once, all before the ad has
  // finished. Leaving the state early is what makes the endings below count for nothing.
  p->BackMenu();
  // Logged as a quit, neither a win nor a loss.
  const auto levelEnds = analytics_spy::Events("level_end");
  ASSERT_EQ(levelEnds.size(), 1u);
  EXPECT_EQ(levelEnds[0]["params"]["status"], "quit");
  EXPECT_EQ(analytics_spy::Count("level_win"), 0);
  EXPECT_EQ(analytics_spy::Count("level_lose"), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_NE(gc->gameState, GameEnum::GameState::InGame);
  // The last boss falls, or the time runs out, before the interstitial reports back.
  gc->CheckEnd(true, 0);
  // Both a win and a loss are tried while the ad is pending. Neither may raise OnMatchEnded, or
  // the player would get a result screen on top of the quit.
  gc->CheckEnd(false, 0);
  EXPECT_EQ(ends, 0) << "no second ending, no result screen";
  // Long enough for the interstitial to report back; only then does the state become Menu.
  StepSeconds(8);
  EXPECT_EQ(gc->gameState, GameEnum::GameState::Menu) << "the menu, after the interstitial's callback";
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(analytics_spy::Count("level_end"), 1) << "the endings after the quit log nothing";
  EXPECT_EQ(analytics_spy::Count("level_win") + analytics_spy::Count("level_lose"), 0);
}

TEST_F(HudTest, ThePauseSwitchesStoreAtOnceClickBeforeAndPlayTheMatchsMusic) {
  engine::Audio::UseRecorder();
  auto* rec = engine::Audio::Recorder();
  // Music starts off and sound on, stored before the popup opens because it places its switches
  // from these values.
  engine::PlayerPrefs::SetInt("BgMusicSetting", 0);
  engine::PlayerPrefs::SetInt("SoundSetting", 1);
  PausePopup* p = Open<PausePopup>();
  ASSERT_NE(p, nullptr);
  auto* knob = p->imgMusicSwitch->GetComponent<engine::ui::RectTransform>();
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, -128) << "music off";
  // The flag is true while the music is off, so it does not tell that music is playing.
  EXPECT_TRUE(p->isEnableMusic);
  // Drops what was recorded while the popup opened, so the records below come from the switch
  // alone.
  rec->Clear();
  p->DisableOrEnableMusic();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BgMusicSetting", -1), 1);
  EXPECT_FLOAT_EQ(knob->anchoredPosition().x, 128);
  bool aztec = false;
  // Gathers over all the records, as other sounds may be among them; one start of the track at
  // full volume is enough.
  for (const auto& r : rec->records())
    aztec |= r.kind == engine::AudioRecord::Kind::Play && r.clip == "AztecEmpire" && r.volume == 1.0f;
  EXPECT_TRUE(aztec) << "the match's track, in a match";
  // Sound off clicks (under the old setting); sound on does not.
  rec->Clear();
  p->DisableOrEnableSound();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundSetting", -1), 0);
  EXPECT_EQ(rec->CountOneShots("ClickSound"), 1);
  rec->Clear();
  // The click is decided by the setting as it was before the press, and that was off, so the
  // recorder must stay empty even though sound ends up on.
  p->DisableOrEnableSound();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundSetting", -1), 1);
  EXPECT_EQ(rec->CountOneShots("ClickSound"), 0);
  p->ClosePopup();
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
