/*
 * Pays for a finished match and leads the player on from it. Showing a result screen works out the
 * reward, stores it at once and starts a timer that brings up the buttons for leaving. A rewarded
 * ad can store the same amount a second time, at most once per showing, which the base class
 * checks by showing numbers. Leaving goes through Continue to the menu, or straight into a new
 * match when there is energy for it. The builders near the end lay out both screens, and Install
 * registers them as templates.
 */
#include "screens/results/ResultScreens.h"

#include <initializer_list>
#include <utility>

#include "engine/core/templates.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/PopupManager.h"
#include "gameplay/match/GameController.h"
#include "meta/quests/EarnEnergyPopup.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/MenuPopups.h"
#include "sdk/ads/AdsManager.h"

using namespace engine;
using namespace engine::ui;
using GameMode = GameEnum::GameMode;

namespace {

// Both screens hold back their leaving buttons this long; the lose screen's skill tree button does
// not wait.
constexpr float kRevealSeconds = 3;
constexpr float kPromoDelay = 0.15f;

// Without a controller the mode counts as Survivor, so a win then pays 3 gems and no ticket.
GameMode Mode() {
  auto* gc = GameController::Instance();
  return gc ? gc->gameMode : GameMode::Survivor;
}

// Switches the label's parent, so the icon beside the number goes with it; RewardRow builds that
// pair. A label without a parent is switched alone.
void ShowRow(Text* label, bool on) {
  if (!label) return;
  GameObject* row = label->gameObject()->parent();
  (row ? row : label->gameObject())->SetActive(on);
}

void SetActive(Button* b, bool on) {
  if (b) b->gameObject()->SetActive(on);
}

void OpenEarnEnergy() {
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<EarnEnergyPopup>();
}

void StopAllSound() {
  if (auto* am = AudioManager::Instance()) am->Stop();
}

// After the first Survivor clear (or the first loss at level 1): the promotion flag and,
// a moment later, the menu's offer or daily check.
void PromoteFromMenu() {
  auto* gc = GameController::Instance();
  if (!gc) return;
  gc->BackToMenu(false);
  gc->SetPromoFlag(1);
  // The call captures nothing and looks the menu up when it fires, so it does not depend on the
  // result screen, or on the menu, still being there.
  Tweens::DelayedCall(kPromoDelay, [] {
    // The offer rotation comes with the shop's work; the daily check is the menu's.
    if (PlayerPrefsUtil::CfShowDailyIfFirst() == 0)
      if (MainScreen* m = MainScreen::CheckInstance()) m->CheckNewDay(false);
  });
}

}  // namespace

void ResultScreenBase::ClearAnim(SkeletonGraphic* skel, int track) {
  if (skel && skel->AnimationState()) skel->AnimationState()->ClearTrack(track);
}

void ResultScreenBase::PlayAnim(SkeletonGraphic* skel, const std::string& animName, bool loop, int track,
                                float timeScale) {
  if (!skel) return;
  // This comes first because the next line needs the animation state. The time scale goes on the
  // returned track entry, so it applies to this clip and not to the whole skeleton.
  skel->Initialize(false);
  if (TrackEntry* e = skel->AnimationState()->SetAnimation(track, animName, loop)) e->timeScale = timeScale;
}

// ---------------------------------------------------------------- win

void WinScreen::Awake() {
  BaseScreen::Awake();
  if (continueBtn) links_ += continueBtn->onClick.AddListener([this] { SelectLevel(); });
  if (homeBtn) links_ += homeBtn->onClick.AddListener([this] { BackHome(); });
  if (bonusRewardBtn) links_ += bonusRewardBtn->onClick.AddListener([this] { ClaimRewardAds(); });
  if (receiveBtn) links_ += receiveBtn->onClick.AddListener([this] { Receive(); });
}

void WinScreen::ShowTexts() {
  if (gemEarnTxt) gemEarnTxt->setText(std::to_string(gemEarn));
  if (ticketEarnTxt) ticketEarnTxt->setText(std::to_string(ticketEarn));
}

void WinScreen::onShowScreen() {
  BaseScreen::onShowScreen();
  // Shown again while up: the same showing, already paid.
  if (shown_) return;
  auto* gc = GameController::Instance();
  if (Mode() == GameMode::PKMode) {
    // PK pays a flat 15 gems and no ticket, so the ticket row is hidden with its icon.
    ticketEarn = 0;
    gemEarn = 15;
    ShowRow(ticketEarnTxt, false);
  } else {
    // Other modes pay 3 gems, plus one ticket when the match's level is not below the stored
    // normal level. With 6 stored, a match at 6 gives the ticket and one at 5 does not; without a
    // controller there is none.
    gemEarn = 3;
    // Read after the match's end raised the stored level on a first clear.
    ticketEarn = gc && gc->currLevel >= GameRes::GetLevel(Level_type::Normal) ? 1 : 0;
    ShowRow(ticketEarnTxt, ticketEarn == 1);
  }
  // Gives this showing its own number, which the doubling ad must quote back. On the second
  // showing the number is 2, so a late answer for showing 1 is refused.
  BeginShowing();
  ShowTexts();
  // Stores what the two fields hold, so both must be set by now. The timer and the buttons have no
  // part in the payment.
  ClaimReward();
  isWatchAdsReward = false;
  SetActive(bonusRewardBtn, true);
  SetActive(receiveBtn, true);
  SetActive(continueBtn, false);
  SetActive(homeBtn, false);
  // The timer may outlive the screen. The reference turns empty when the screen is destroyed, and
  // the active check keeps a closed screen's buttons as they are.
  Ref<WinScreen> self(this);
  auto reveal = [self] {
    if (!self || !self->isActiveAndEnabled()) return;
    SetActive(self->receiveBtn, false);
    SetActive(self->continueBtn, true);
    SetActive(self->homeBtn, true);
  };
  if (gc) gc->DelayCallBack(kRevealSeconds, reveal);
  else Tweens::DelayedCall(kRevealSeconds, reveal).SetTarget(this);
  ShowAnim();
  // The banner gives way to the MREC while the screen is up; OnDisable swaps them back.
  AdsManager::HideBanner();
  AdsManager::ShowMRec("win_screen");
}

void WinScreen::ShowAnim() {
  ClearAnim(0);
  PlayAnim("show", false, 0, 1);
}

void WinScreen::ClaimRewardAds() {
  AudioManager::Play("ClickSound");
  Ref<WinScreen> self(this);
  // Taken at the tap, because another showing may have begun by the time the ad answers. Once the
  // doubling is used this is 0, which TakeDoubling refuses.
  const unsigned showing = doublable_;
  AdsManager::ShowRewarded("win_bonus", [self, showing](AdShowStatus status, bool earned) {
    if (self) self->OnRewardAd(status, earned, showing);
  });
}

void WinScreen::OnRewardAd(AdShowStatus status, bool earned, unsigned showing) {
  if (status == AdShowStatus::ShowOk && earned) {
    // The ad paid: its extra part is stored now, once for the showing it was asked on.
    if (!TakeDoubling(showing)) return;
    isWatchAdsReward = true;
    SetActive(bonusRewardBtn, false);
    // The fields still hold the single amount here, so this adds the missing half; they are
    // doubled afterwards for the labels alone. After a PK win 15 gems were stored at the showing,
    // 15 more are stored now and the label reads 30. Doubling first would store 45 in all.
    ClaimReward();
    gemEarn *= 2;
    ticketEarn *= 2;
    ShowTexts();
  } else {
    // Also reached when the ad was shown but not earned. The doubling is not used up and the
    // button stays, so the player can ask again.
    PopupNoti::ShowNotiRewardAdFailed(status, false);
  }
}

// Pays nothing, since the reward was stored when the screen was shown. The other buttons still
// come with the timer.
void WinScreen::Receive() { SetActive(receiveBtn, false); }

void WinScreen::BackHome() {
  AudioManager::Play("ClickSound");
  // Both leaving buttons go before anything else runs, so a second tap cannot leave twice.
  SetActive(homeBtn, false);
  SetActive(continueBtn, false);
  ShowRate();
  Continue();
}

void WinScreen::ShowRate() {
  auto* gc = GameController::Instance();
  if (!RatePopup::IsDue(gc ? gc->currLevel : 1)) return;
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<RatePopup>();
}

void WinScreen::Continue() {
  if (MainScreen* m = MainScreen::Instance()) m->Show();
  auto* gc = GameController::Instance();
  if (!gc) return;
  // The stored normal level decides here, not the mode just played. Clearing level 1 raises it to
  // 2, and that value takes the promotion path; with any other value the screen just returns to
  // the menu.
  if (GameRes::GetLevel(Level_type::Normal) != 2) {
    gc->BackToMenu(true);
    return;
  }
  PromoteFromMenu();
}

void WinScreen::SelectLevel() {
  AudioManager::Play("ClickSound");
  SetActive(homeBtn, false);
  SetActive(continueBtn, false);
  ShowSelectLevel();
}

void WinScreen::ShowSelectLevel() {
  if (Mode() == GameMode::Survivor) {
    Continue();
    return;
  }
  // Survivor has already gone home above; the other modes go on to a new match if at least one
  // energy is left. It is only checked here, not spent. With none, the menu is brought back first
  // and the energy popup opens over it.
  if (GameRes::getRes(RES_type::ENERGY) < 1) {
    Continue();
    if (MainScreen* m = MainScreen::CheckInstance()) m->OnTurnOnPopup(false);
    OpenEarnEnergy();
    return;
  }
  auto* gc = GameController::Instance();
  if (gc) {
    // The next match takes the stored PK level, set while the finished match is being left.
    gc->SetLevel(GameRes::GetLevel(Level_type::PKMode));
    gc->BackToMenu(false);
  }
  StopAllSound();
  if (UIInGame* ui = UIInGame::Instance()) ui->Show();
}

void WinScreen::ClaimReward() {
  GameRes::AddRes(RES_type::GEM, gemEarn, "gem_win");
  // A win without a ticket makes no ticket entry at all.
  if (ticketEarn > 0) GameRes::AddRes(RES_type::TICKET, ticketEarn, "ticket_win");
}

void WinScreen::OnDisable() {
  BaseScreen::OnDisable();
  // A screen that was disabled without having been shown leaves the ads alone. Clearing the flag
  // lets the next showing pay again. The doubling number stays, so an ad answered after leaving
  // still pays for its showing until a new one begins.
  if (!shown_) return;
  shown_ = false;
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}

// ---------------------------------------------------------------- lose

void LoseScreen::Awake() {
  BaseScreen::Awake();
  if (backMenuBtn) links_ += backMenuBtn->onClick.AddListener([this] { ClickBackMenu(); });
  if (tryAgainBtn) links_ += tryAgainBtn->onClick.AddListener([this] { ClickTryAgain(); });
  if (bonusRewardBtn) links_ += bonusRewardBtn->onClick.AddListener([this] { ClaimRewardAds(); });
  if (skillTreeBtn) links_ += skillTreeBtn->onClick.AddListener([this] { ClickSkillTree(); });
}

// The ad button is left out, since it depends on the mode and on whether the doubling was used.
void LoseScreen::ShowButtons(bool on) {
  SetActive(tryAgainBtn, on);
  SetActive(backMenuBtn, on);
  SetActive(skillTreeBtn, on);
}

void LoseScreen::onShowScreen() {
  BaseScreen::onShowScreen();
  if (shown_) return;
  const bool survivor = Mode() == GameMode::Survivor;
  // Only Survivor pays for a loss. In the other modes the gem row and the ad button are hidden.
  gemEarn = survivor ? 1 : 0;
  ShowRow(gemEarnTxt, survivor);
  if (gemEarnTxt) gemEarnTxt->setText(std::to_string(gemEarn));
  SetActive(bonusRewardBtn, survivor);
  BeginShowing();
  ClaimReward();
  SetActive(tryAgainBtn, false);
  SetActive(backMenuBtn, false);
  SetActive(skillTreeBtn, true);
  Ref<LoseScreen> self(this);
  auto reveal = [self] {
    if (!self || !self->isActiveAndEnabled()) return;
    SetActive(self->tryAgainBtn, true);
    SetActive(self->backMenuBtn, true);
  };
  if (auto* gc = GameController::Instance()) gc->DelayCallBack(kRevealSeconds, reveal);
  else Tweens::DelayedCall(kRevealSeconds, reveal).SetTarget(this);
  ShowAnim();
  const bool usedSkillTree = PlayerPrefsUtil::SkilltreeLose() != 0;
  // The two hints exclude each other: the skill tree hand shows until that button has been used
  // once, and after that the ad hand takes over.
  if (tutSkillTree) tutSkillTree->SetActive(!usedSkillTree);
  // The ad hint only where its button is (Survivor).
  if (tutAds) tutAds->SetActive(usedSkillTree && survivor);
  AdsManager::HideBanner();
  AdsManager::ShowMRec("lose_screen");
}

void LoseScreen::ShowAnim() {
  ClearAnim(0);
  PlayAnim(animShow, false, 0, 1);
}

void LoseScreen::ClaimRewardAds() {
  AudioManager::Play("ClickSound");
  Ref<LoseScreen> self(this);
  const unsigned showing = doublable_;
  AdsManager::ShowRewarded("lose_bonus", [self, showing](AdShowStatus status, bool earned) {
    if (self) self->OnRewardAd(status, earned, showing);
  });
}

void LoseScreen::OnRewardAd(AdShowStatus status, bool earned, unsigned showing) {
  if (status == AdShowStatus::ShowOk && earned) {
    // The zero test stands first, so a loss that paid nothing does not use up the doubling. With
    // the usual 1 gem, a second one is stored and the label reads 2.
    if (gemEarn == 0 || !TakeDoubling(showing)) return;
    SetActive(bonusRewardBtn, false);
    ClaimReward();
    gemEarn *= 2;
    if (gemEarnTxt) gemEarnTxt->setText(std::to_string(gemEarn));
  } else {
    PopupNoti::ShowNotiRewardAdFailed(status, false);
  }
}

void LoseScreen::ClickTryAgain() {
  AudioManager::Play("ClickSound");
  ShowButtons(false);
  TryAgain();
}

void LoseScreen::TryAgain() {
  // Without energy the player lands in the menu with the energy popup open. Otherwise the new
  // match starts without setting a level, unlike the win screen's next match.
  if (GameRes::getRes(RES_type::ENERGY) < 1) {
    Continue();
    OpenEarnEnergy();
    return;
  }
  ShowButtons(false);
  if (auto* gc = GameController::Instance()) gc->BackToMenu(false);
  StopAllSound();
  if (UIInGame* ui = UIInGame::Instance()) ui->Show();
}

void LoseScreen::Continue() {
  if (MainScreen* m = MainScreen::Instance()) m->Show();
  auto* gc = GameController::Instance();
  if (!gc) return;
  // The promotion path needs both a stored level of 1 and the flag at 1. The flag is cleared
  // before the promotion starts, so later losses return to the menu in the plain way.
  if (GameRes::GetLevel(Level_type::Normal) != 1 || PlayerPrefsUtil::IsCheckDailyIfLose() != 1) {
    gc->BackToMenu(true);
    return;
  }
  PlayerPrefsUtil::SetIsCheckDailyIfLose(0);
  PromoteFromMenu();
}

void LoseScreen::ClickBackMenu() {
  AudioManager::Play("ClickSound");
  ShowButtons(false);
  Continue();
}

void LoseScreen::ClickSkillTree() {
  if (PlayerPrefsUtil::SkilltreeLose() == 0) {
    const int gems = GameRes::getRes(RES_type::GEM);
    // The first use tops the gems up to 15: a player with 4 gets 11, and one with 15 or more gets
    // nothing. The flag set below makes this a single gift, so it has to be read before it is set.
    if (gems <= 14) GameRes::AddRes(RES_type::GEM, 15 - gems, "");
  }
  PlayerPrefsUtil::SetSkilltreeLose(1);
  AudioManager::Play("ClickSound");
  ShowButtons(false);
  Continue();
  // Only after Continue, which has brought the menu up. The tab is opened even when its button
  // cannot be marked; the size test keeps index 4 within the list.
  if (MainScreen* m = MainScreen::CheckInstance()) {
    if (m->bottomMainCtrl && m->bottomMainCtrl->bottomMainBtns.size() > 4) m->bottomMainCtrl->bottomMainBtns[4]->Selected();
    m->onClickTab(4);
  }
}

void LoseScreen::ClaimReward() {
  GameRes::AddRes(RES_type::GEM, gemEarn, "gem_lose");
}

void LoseScreen::OnDisable() {
  BaseScreen::OnDisable();
  if (!shown_) return;
  shown_ = false;
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}

// ---------------------------------------------------------------- templates

namespace {

void Place(Component* c, Vec2 at) {
  if (auto* rt = c->GetComponent<RectTransform>()) rt->setAnchoredPosition(at);
}

// The label must be a direct child of the row, because ShowRow hides the row through the label's
// parent.
Text* RewardRow(const std::string& name, GameObject* parent, const std::string& icon, Vec2 at) {
  GameObject* row = CreateRect(name + "Row", parent, {520, 120});
  Place(row->GetComponent<RectTransform>(), at);
  CreateImage("Icon", row, {100, 100}, icon)->GetComponent<RectTransform>()->setAnchoredPosition({-120, 0});
  Text* t = CreateText(name, row, "0", 70, {260, 110});
  t->alignment = TextAnchor::MiddleLeft;
  Place(t, {80, 0});
  return t;
}

// Hands the button back, so that creating, placing and storing it fit in one statement.
Button* At(Button* b, Vec2 at) {
  Place(b, at);
  return b;
}

void Backdrop(GameObject& root, const std::string& title, Color color) {
  root.AddComponent<RectTransform>()->Stretch();
  CreateImage("Background", &root, {0, 0}, "bg_result", color)->GetComponent<RectTransform>()->Stretch();
  Text* t = CreateText("Title", &root, title, 110, {1000, 180});
  t->alignment = TextAnchor::MiddleCenter;
  Place(t, {0, 720});
}

SkeletonGraphic* Skeleton(GameObject& root, const std::string& name, const std::string& data, Vec2 at) {
  GameObject* go = CreateRect(name, &root, {340, 340});
  Place(go->GetComponent<RectTransform>(), at);
  auto* skel = go->AddComponent<SkeletonGraphic>();
  // The animation is only a picture, so it must not catch taps.
  skel->raycastTarget = false;
  skel->skeletonDataAsset = SkeletonData::Load(data);
  return skel;
}

// The screen's buttons with their icons.
void Icons(std::initializer_list<std::pair<Button*, const char*>> buttons) {
  for (const auto& [button, icon] : buttons) button_look::SetIcon(button, icon);
}

void BuildWin(GameObject& root) {
  Backdrop(root, "Victory", {0.1f, 0.22f, 0.16f, 1});
  auto* s = root.AddComponent<WinScreen>();
  s->isCache = true;
  s->skelWin = Skeleton(root, "skelWin", "anim/win", {0, 440});
  s->gemEarnTxt = RewardRow("gemEarnTxt", &root, "icon_gem", {0, 200});
  s->ticketEarnTxt = RewardRow("ticketEarnTxt", &root, "icon_ticket", {0, 60});
  s->bonusRewardBtn = At(CreateButton("bonusRewardBtn", &root, {520, 150}, "x2 (ad)", "btn_ads"), {0, -160});
  // Shares its place with the two buttons below: it spans -210 to 210 across, and Continue starts
  // at 20. They are therefore shown in turn, this one until the timer brings the others.
  s->receiveBtn = At(CreateButton("receiveBtn", &root, {420, 130}, "Receive", "btn_blue"), {0, -360});
  s->continueBtn = At(CreateButton("continueBtn", &root, {420, 140}, "Continue", "btn_green"), {230, -400});
  s->homeBtn = At(CreateButton("homeBtn", &root, {420, 140}, "Home", "btn_blue"), {-230, -400});
  Icons({{s->bonusRewardBtn, "icon_ads"}, {s->receiveBtn, "icon_gift"}, {s->continueBtn, "icon_resume"},
         {s->homeBtn, "icon_home"}});
}

void BuildLose(GameObject& root) {
  Backdrop(root, "Defeat", {0.26f, 0.1f, 0.12f, 1});
  auto* s = root.AddComponent<LoseScreen>();
  s->isCache = true;
  s->skelLose = Skeleton(root, "skelLose", "anim/lose", {0, 440});
  s->gemEarnTxt = RewardRow("gemEarnTxt", &root, "icon_gem", {0, 200});
  s->bonusRewardBtn = At(CreateButton("bonusRewardBtn", &root, {520, 150}, "x2 (ad)", "btn_ads"), {0, -40});
  s->skillTreeBtn = At(CreateButton("skillTreeBtn", &root, {520, 140}, "Skill tree", "btn_blue"), {0, -220});
  s->tryAgainBtn = At(CreateButton("tryAgainBtn", &root, {420, 140}, "Try again", "btn_green"), {230, -420});
  s->backMenuBtn = At(CreateButton("backMenuBtn", &root, {420, 140}, "Menu", "btn_blue"), {-230, -420});
  Icons({{s->bonusRewardBtn, "icon_ads"}, {s->skillTreeBtn, "tab_icon_SkillTree"}, {s->tryAgainBtn, "icon_retry"},
         {s->backMenuBtn, "icon_home"}});
  Image* hand = CreateImage("tutSkillTree", &root, {100, 100}, "hand_tut");
  // The hand must let taps through, as it overlaps its button: the button reaches 260 to the right
  // and the hand begins at 250. The ad hand below lies the same way.
  hand->raycastTarget = false;
  Place(hand, {300, -240});
  s->tutSkillTree = hand->gameObject();
  Image* ads = CreateImage("tutAds", &root, {100, 100}, "hand_tut");
  ads->raycastTarget = false;
  Place(ads, {300, -60});
  s->tutAds = ads->gameObject();
}

}  // namespace

namespace result_screens {
// Only the builders are handed over here; the screens are built when their templates are used.
void Install() {
  Templates::Register(WinScreen::kTemplate, BuildWin);
  Templates::Register(LoseScreen::kTemplate, BuildLose);
}
}  // namespace result_screens
