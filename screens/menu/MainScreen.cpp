/*
 * Runs the home menu: five tab pages with a bottom bar, the play-energy countdown, the buttons
 * that start a match, and the builder that assembles the object tree. Install registers that
 * builder and the hooks through which other popups reach the menu. Awake wires the buttons, Start
 * credits the energy earned while away, and onShowScreen returns to the home tab and refreshes
 * what it shows. A tab switch has two halves: BottomMainBtn::Selected changes the bar and
 * MainScreen::onClickTab moves the pages, so code that switches tabs by itself has to call both.
 */
#include "screens/menu/MainScreen.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/hex_color.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/LockedLook.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/effects/VisualEffects.h"
#include "foundation/framework/SdkUtil.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchServices.h"
#include "meta/missions/MissionPanel.h"
#include "meta/missions/MoneyFx.h"
#include "meta/quests/EarnEnergyPopup.h"
#include "meta/quests/UIQuest.h"
#include "meta/rewards/DailyGiftPopup.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/SpinPopup.h"
#include "meta/shop/Notify.h"
#include "meta/shop/ShopPanels.h"
#include "meta/shop/ShowPopCtr.h"
#include "foundation/data/DataManager.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/CharMain.h"
#include "screens/menu/MenuIcons.h"
#include "screens/menu/MenuPopups.h"
#include "screens/menu/SettingPopup.h"
#include "screens/menu/PopupButtons.h"
#include "screens/menu/ShopMenu.h"
#include "screens/menu/ScrollViewController.h"
#include "screens/menu/SkillTree.h"
#include "screens/menu/SkinShop.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/TrackingData.h"
#include "sdk/config/DataSdkManager.h"
#include "sdk/config/RemoteConfigManager.h"
#include "sdk/net/OtherGames.h"

using namespace engine;
using namespace engine::ui;
using GameMode = GameEnum::GameMode;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
// Dereferenced without a check, so the literal has to stay a colour that ParseHexColor accepts.
const Color kLockedMode = *ParseHexColor("B2B2B2");
constexpr Color kSelectedTab{0.65f, 0.65f, 0.65f, 1};
// The position here is the tab index shared by tabs, bottomMainBtns, idBtn and onClickTab; Home is
// 2, a number written out in several methods. The names also form the icon names
// ("tab_icon_Shop"), so renaming an entry changes which picture is looked up.
constexpr std::array<const char*, 5> kTabNames = {"Shop", "Skin", "Home", "Booster", "SkillTree"};

int Energy() { return GameRes::getRes(RES_type::ENERGY); }

// On the screens' root, which stays active: the menu is inactive during a match, and an
// inactive component hears of no pause or quit, but its timer runs on.
class EnergyTimerKeeper : public Component {
 public:
  // Only the pause is passed on, since MainScreen does nothing on a resume. If the menu is active
  // and hears of the pause itself, the timer is merely stored a second time.
  void OnApplicationPause(bool paused) override {
    if (MainScreen* m = MainScreen::CheckInstance(); m && paused) m->OnApplicationPause(true);
  }
  void OnApplicationQuit() override {
    if (MainScreen* m = MainScreen::CheckInstance()) m->OnApplicationQuit();
  }
};


void Place(Component* c, Vec2 at) {
  if (auto* rt = c->GetComponent<RectTransform>()) rt->setAnchoredPosition(at);
}
void Place(GameObject* g, Vec2 at) {
  if (auto* rt = g->GetComponent<RectTransform>()) rt->setAnchoredPosition(at);
}

}  // namespace

// ---------------------------------------------------------------- bottom bar

void BottomMainBtn::Awake() {
  if (button) links_ += button->onClick.AddListener([this] { Selected(); });
  CancelSelect();
}

void BottomMainBtn::TweenWidth(float width) {
  // A tab chosen and then left within 0.2 s would otherwise have two tweens writing the same
  // width.
  widthTween_.Kill();
  if (!layoutElement) return;
  Ref<LayoutElement> el(layoutElement);
  Ref<GameObject> parent(gameObject()->parent());
  // The callbacks hold Refs and test them, because the tween can still run after the button or its
  // bar is gone. The layout group has to be marked dirty at each step, or the neighbouring tabs
  // would not move along with the changing width.
  widthTween_ = Tweens::To([el] { return el ? el->flexibleWidth : 0.0f; },
                           [el, parent](float v) {
                             if (!el) return;
                             el->flexibleWidth = v;
                             if (parent)
                               if (auto* group = parent->GetComponent<LayoutGroup>()) group->SetDirty();
                           },
                           width, 0.2f)
                    .SetEase(Ease::Linear)
                    .SetUpdate(true)
                    .SetTarget(this);
}

void BottomMainBtn::Selected() {
  AudioManager::Play("ui_click_tab");
  if (choseImage) choseImage->SetActive(true);
  if (unChoseImage) unChoseImage->SetActive(false);
  // The flexible width is a share of the bar's spare room: with one tab at 3 and four at 2, the
  // chosen tab takes 3 parts of 11 and each other tab 2.
  TweenWidth(3);
  if (buttonImage) buttonImage->setColor(kSelectedTab);
  // Raised after this button has its chosen look. BottomMainCtrl::SelectBtn answers by cancelling
  // the previous button; when this one is already current it returns early, so the button does not
  // cancel itself.
  SelectBtn.Raise(idBtn);
}

void BottomMainBtn::CancelSelect() {
  if (choseImage) choseImage->SetActive(false);
  if (unChoseImage) unChoseImage->SetActive(true);
  TweenWidth(2);
  if (buttonImage) buttonImage->setColor(kWhite);
}

void BottomMainBtn::SetIpad(bool isIpad) {
  const float s = isIpad ? 0.6f : 1.0f;
  // Only the first child is scaled. BuildMainScreen makes that the icon, so the label below it
  // keeps its size.
  for (GameObject* img : {choseImage, unChoseImage})
    if (img && img->childCount() > 0) img->child(0)->transform().setLocalScale({s, s, 1});
}

void BottomMainCtrl::Awake() {
  selectSub_ = BottomMainBtn::SelectBtn.Connect([this](int id) { SelectBtn(id); });
  gemShopSub_ = GemShopRefButton::OnShowGemShop.Connect([this](int id) { SelectBtn(id); });
  for (size_t i = 0; i < bottomMainBtns.size(); ++i) {
    // Copied into the handler by value, so each button keeps its own page number. This listener
    // moves the page, while the one added in BottomMainBtn::Awake changes the bar.
    const int index = static_cast<int>(i);
    if (bottomMainBtns[i]->button)
      links_ += bottomMainBtns[i]->button->onClick.AddListener([index] {
        if (MainScreen* m = MainScreen::CheckInstance()) m->onClickTab(index);
      });
  }
  // The resting position has to be read before UpdateUIPosition moves the bar. Each update starts
  // again from this value, so repeated calls do not pile one banner height on another.
  if (auto* rt = GetComponent<RectTransform>()) orgPos_ = rt->anchoredPosition();
}

void BottomMainCtrl::Start() {
  currIDBtnSelect = 2;
  UpdateUIPosition();
  // Without a value the remote config has not reported yet. The bar is placed at once with what is
  // known and placed again when the config arrives.
  if (!RemoteConfigManager::IsInitialized().has_value())
    remoteSub_ = RemoteConfigManager::OnInitialized().Connect([self = Ref<BottomMainCtrl>(this)] {
      if (self) self->UpdateUIPosition();
    });
}

void BottomMainCtrl::OnDestroy() {
  selectSub_.Disconnect();
  remoteSub_.Disconnect();
}

// Clears the old button and records the new id, but does not highlight the new one; that is done
// by its own Selected. The id doubles as an index into bottomMainBtns, and the range check covers
// a current id that matches no button.
void BottomMainCtrl::SelectBtn(int id) {
  if (id == currIDBtnSelect) return;
  if (currIDBtnSelect >= 0 && currIDBtnSelect < static_cast<int>(bottomMainBtns.size()))
    bottomMainBtns[static_cast<size_t>(currIDBtnSelect)]->CancelSelect();
  currIDBtnSelect = id;
}

void BottomMainCtrl::UpdateUIPosition() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const float h = DataSdkManager::IsRemoveBanner()
                      ? 0.0f
                      : AdsManager::GetBannerHeightInPx(AdUnitSize::Adaptive, AdUnitPosition::Bottom, false);
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  const float scale = canvas && canvas->rootCanvas() ? canvas->rootCanvas()->scaleFactor() : 1.0f;
  // The banner height comes in screen pixels and the position is in canvas units, hence the
  // division: a 150 px banner at a canvas scale of 1.5 lifts the bar by 100. With banners removed
  // the height is 0 and the bar returns to its resting place.
  rt->setAnchoredPosition({orgPos_.x, orgPos_.y + h / (scale > 0 ? scale : 1.0f)});
}

// Resets the bar only and leaves the pages where they are. Selecting button 2 also brings
// currIDBtnSelect back to 2 through the SelectBtn event.
void BottomMainCtrl::OnBackToMain() {
  for (size_t i = 0; i < bottomMainBtns.size(); ++i)
    if (i == 2) bottomMainBtns[i]->Selected();
    else bottomMainBtns[i]->CancelSelect();
}

// ---------------------------------------------------------------- the menu

int MainScreen::firstUpgradeSkillTree() { return PlayerPrefs::GetInt("first_skill_tree", 1); }
void MainScreen::setFirstUpgradeSkillTree(int value) { PlayerPrefs::SetInt("first_skill_tree", value); }

void MainScreen::Awake() {
  BaseScreen::Awake();
  // The keeper lives on the screen manager's object, which can outlast a menu, so an existing one
  // is looked for first; a second would store the timer twice for each event.
  if (ScreenManager* sm = ScreenManager::Existing(); sm && !sm->GetComponent<EnergyTimerKeeper>())
    sm->gameObject()->AddComponent<EnergyTimerKeeper>();
  if (playBtn) links += playBtn->onClick.AddListener([this] { PlaySurvivor(); });
  if (survivorBtn)
    links += survivorBtn->onClick.AddListener([this] {
      TrackingData::LogEvent(TrackingData::UIHome::BtnSurvivalClick);
      OpenBook();
    });
  if (pkModeBtn) links += pkModeBtn->onClick.AddListener([this] { PlayPKMode(false); });
  if (challengeBtn) links += challengeBtn->onClick.AddListener([this] { PlayPKMode(true); });
  if (settingBtn) links += settingBtn->onClick.AddListener([this] { OpenSetting(); });
  if (closeBookBtn) links += closeBookBtn->onClick.AddListener([this] { CloseBook(); });
  if (fightBtn) links += fightBtn->onClick.AddListener([this] { OpenChooseMode(); });
  if (openFanpageBtn) links += openFanpageBtn->onClick.AddListener([this] { OpenLink(); });
  if (earnGemBtn) earnGemBtn->Initialize();
  for (ShowPopupBtn* b : listShowPopupBtn) b->Initialize();
  // The event is static and can be raised when this screen is gone, so the handler goes through a
  // Ref instead of a bare this.
  packChanged_ = ShowPopCtr::onChangeShowPopPack.Connect([self = Ref<MainScreen>(this)](const PackPopup*) {
    if (self) self->RefreshPackEntries();
  });
}

void MainScreen::Start() {
  BaseScreen::Start();
  if (timeAreaStarter) timeAreaStarter->SetActive(PlayerPrefs::GetInt("cf_show_pack", 0) != 0);
  Initialize();
  // A click only hides the entry here. RefreshRemoveAds shows it again on the next visit to Home
  // for as long as ads have not been removed.
  if (removeAdsBtn)
    links += removeAdsBtn->onClick.AddListener([b = Ref<Button>(removeAdsBtn)] {
      if (b) b->gameObject()->SetActive(false);
    });
  // The first-open flag has to be read before the next statement clears it. On the very first
  // launch the daily gift check is skipped unless the config value is 1; on later launches it
  // runs.
  if (PlayerPrefsUtil::IsFirstOpen() == 0 || PlayerPrefsUtil::CfShowDailyIfFirst() == 1) CheckNewDay(true);
  PlayerPrefsUtil::SetIsFirstOpen(0);
}

void MainScreen::onShowScreen() {
  BaseScreen::onShowScreen();
  if (IsCanShowAd) {
    AdsManager::HideMRec();
    AdsManager::ShowBanner("main_screen");
  }
  if (btnGroup) btnGroup->SetActive(false);
  if (selectLevel) selectLevel->SetActive(false);
  UpdateTopUI();
  if (tutSkillTree) tutSkillTree->SetActive(GameRes::getRes(RES_type::GEM) > 14 && firstUpgradeSkillTree() == 1);
  // Highlights Home in the bar, then the next call brings its page in. When Home is already the
  // current tab, that call only refreshes the remove-ads entry.
  if (bottomMainCtrl && bottomMainCtrl->bottomMainBtns.size() > 2) bottomMainCtrl->bottomMainBtns[2]->Selected();
  onClickTab(2);
  RefreshPackEntries();
  RefreshModes();
  RefreshNotify();
}

// At most one of the two entries shows: the starter entry for a starter pack, the skin entry for
// another pack, and neither when the rotation has no current pack.
void MainScreen::RefreshPackEntries() {
  ShowPopCtr* rotation = ShowPopCtr::Current();
  const PackPopup* pop = rotation ? rotation->getCurrPopShow() : nullptr;
  if (starterPack) starterPack->SetActive(pop && pop->isStarter);
  if (skinButtonPack) skinButtonPack->SetActive(pop && !pop->isStarter);
}

void MainScreen::Update() {
  ShowPopCtr* rotation = ShowPopCtr::Current();
  if (!rotation) return;
  // Written only when it changes: nothing is copied in a frame that changes nothing.
  for (ui::Text* t : {timeRemaining, timeRemainingStarter})
    if (t && t->text() != rotation->txtPackShow) t->setText(rotation->txtPackShow);
}


void MainScreen::RefreshShopAfterGrant() {
  RefreshRemoveAds();
  RefreshPackEntries();
  if (bottomMainCtrl) bottomMainCtrl->UpdateUIPosition();
  // The shop page is inactive while another tab is open, and a coroutine needs an active object to
  // run on.
  if (GameObject* shop = GetTabs(0); shop && shop->activeInHierarchy())
    if (auto* gems = shop->GetComponent<GemShopPopup>()) gems->StartCoroutine(gems->UpdatePackActive());
}

// Does nothing while no menu exists. The bar and the page are switched separately, the shop is
// scrolled once its page is up, and the open popups are closed last so that they do not stay on
// top of it.
void MainScreen::OpenGemShop() {
  MainScreen* m = CheckInstance();
  if (!m) return;
  if (m->bottomMainCtrl && !m->bottomMainCtrl->bottomMainBtns.empty()) m->bottomMainCtrl->bottomMainBtns[0]->Selected();
  m->onClickTab(0);
  if (GameObject* shop = m->GetTabs(0))
    if (auto* gems = shop->GetComponent<GemShopPopup>()) gems->ScrollToGem();
  if (PopupManager* pm = PopupManager::Existing()) pm->ForceHideAll();
}

void MainScreen::RefreshModes() {
  const int normal = GameRes::GetLevel(Level_type::Normal);
  // Reads the button's children by position, padlock at 0 and label at 1, as ModeButton arranges
  // them. At normal level 3, for example, PK is clickable with a white label, while Challenge
  // still shows its padlock and a grey label.
  auto set = [](Button* b, bool open) {
    if (!b) return;
    b->setInteractable(open);
    Transform& t = b->transform();
    if (t.childCount() > 0) t.GetChild(0)->gameObject()->SetActive(!open);
    if (t.childCount() > 1)
      if (auto* label = t.GetChild(1)->gameObject()->GetComponent<Text>()) label->setColor(open ? kWhite : kLockedMode);
  };
  set(survivorBtn, true);  // always open: its padlock never shows
  set(challengeBtn, normal >= 4);
  set(pkModeBtn, normal >= 3);
}

void MainScreen::RefreshRemoveAds() {
  if (removeAdsBtn) removeAdsBtn->gameObject()->SetActive(!DataSdkManager::IsRemoveAd());
}

void MainScreen::onEnableControl() {
  BaseScreen::onEnableControl();
  RefreshRemoveAds();
}

void MainScreen::OnApplicationPause(bool paused) {
  // A full bar has no countdown worth keeping. Once a spend takes the energy below the maximum,
  // IsMaxEnergy(false) stores a fresh one.
  if (paused && !isMaxEnery) SaveTimer();
}

void MainScreen::OnApplicationQuit() {
  if (!isMaxEnery) SaveTimer();
}

// ---------------------------------------------------------------- play energy

void MainScreen::SaveTimer() {
  GameData::SetGenTimeLeft(genTimeLeft);
  GameData::SetLastOnlineTime(SdkUtil::CurrentTimeMilis() / 1000);
}

// Returns the seconds since the last save, or -1 when nothing was ever stored. A clock set back
// gives 0 instead of a negative number: saved at 1000 and read at 900 is 0, not -100, which
// Initialize would take for a first run and answer with a full bar.
int64_t MainScreen::OfflineTime() {
  const int64_t last = GameData::GetLastOnlineTime();
  if (last == -1) return -1;  // a clock before 1970 stores a negative time, a real one
  const int64_t away = SdkUtil::CurrentTimeMilis() / 1000 - last;
  return away < 0 ? 0 : away;
}

// Sets the state, in spite of its name. When full, the countdown is hidden and put back to a whole
// period, so the next spend starts from GEN_TIME. Repeating the call with true changes nothing
// more, which lets UpdateTopUI make it on every refresh.
void MainScreen::IsMaxEnergy(bool isMax) {
  isMaxEnery = isMax;
  if (genTimeText) genTimeText->gameObject()->SetActive(!isMax);
  if (isMax) {
    genTimeLeft = GEN_TIME;
  } else {
    // Stored each time the timer (re)starts, so a restart soon after a spend resumes
    // this countdown instead of an older one.
    SaveTimer();
  }
}

// Credits the energy earned while the game was closed and decides whether the countdown runs. The
// four outcomes are: already full, nothing stored yet (filled to the maximum), still inside the
// saved period, and one or more periods completed.
void MainScreen::Initialize() {
  countTimeUpdateUI = countTimeSaveLastOnline = 0;
  const int e = Energy();
  const int64_t away = OfflineTime();
  // Energy can stand above the maximum; it is then left as it is and not cut back.
  if (e > MAX_ENERGY - 1) {
    genTimeLeft = GEN_TIME;
    IsMaxEnergy(true);
  } else if (away < 0) {
    GameRes::AddRes(RES_type::ENERGY, MAX_ENERGY - e, "energy_auto", true);
    genTimeLeft = GEN_TIME;
    IsMaxEnergy(true);
  } else {
    const float saved = GameData::GetGenTimeLeft();
    const float awayF = static_cast<float>(away);
    // Still inside the saved period: with 100 s saved and 40 s away, 60 s remain and no energy is
    // added.
    if (saved > awayF) {
      genTimeLeft = saved - awayF;
      IsMaxEnergy(false);
    } else {
      const int64_t over = static_cast<int64_t>(awayF - saved);
      // The extra 1 is the point whose countdown was already running when the timer was saved.
      // Taking a GEN_TIME of 300 s as an example, 100 s saved and 800 s away leave 700 s over, so
      // n is 700 / 300 + 1 = 3 and the current period has 300 - 100 = 200 s to go.
      const int64_t n = over / static_cast<int64_t>(GEN_TIME) + 1;
      // Compared in 64 bits before the cast to int, since a long absence can make n large.
      // Reaching the maximum exactly goes to the other branch, where the countdown stops.
      if (e + n < MAX_ENERGY) {
        GameRes::AddRes(RES_type::ENERGY, static_cast<int>(n), "RegenEnergy", true);
        // Has to be set before IsMaxEnergy(false), which stores genTimeLeft at once.
        genTimeLeft = GEN_TIME - std::fmod(awayF - saved, GEN_TIME);
        IsMaxEnergy(false);
      } else {
        // Only the missing points are added; periods beyond a full bar are lost.
        GameRes::AddRes(RES_type::ENERGY, MAX_ENERGY - e, "RegenEnergy", true);
        IsMaxEnergy(true);
      }
    }
  }
  UpdateTopUI();
}

void MainScreen::DisplayText(int minutes, int seconds) {
  if (genTimeText) genTimeText->setText(fmt::format("{:02d}:{:02d}", minutes, seconds));
}

// Needs one call per fixed step while energy is below the maximum, because it adds fixedDeltaTime
// itself. Called more often, it would hand out energy too fast.
void MainScreen::CheckEnergyInfo() {
  if (isMaxEnery) return;
  const float step = Time::fixedDeltaTime();
  countTimeUpdateUI += step;
  countTimeSaveLastOnline += step;
  // A hair of slack: fifty fixed steps of 0.02 s add up to a little under 1.
  if (countTimeUpdateUI >= 1 - 1e-4f) {
    countTimeUpdateUI = 0;
    genTimeLeft -= 1;
    // Cuts off the fraction that a resumed countdown can carry: 125.7 becomes 125 and shows as
    // 02:05.
    const int s = static_cast<int>(genTimeLeft);
    DisplayText(s / 60, s % 60);
  }
  // A regular save bounds the loss when the process ends without a pause or quit event: the stored
  // countdown is then at most about 20 s old.
  if (countTimeSaveLastOnline >= 20 - 1e-3f) {
    countTimeSaveLastOnline = 0;
    SaveTimer();
  }
  // Tested with <= because a countdown holding a fraction steps past zero: 0.4 becomes -0.6. The
  // fraction is dropped when the next period starts.
  if (genTimeLeft <= 0) {
    genTimeLeft = GEN_TIME;
    GameRes::AddRes(RES_type::ENERGY, 1, "AddEnergy", true);
    UpdateTopUI();
    if (Energy() > MAX_ENERGY - 1) IsMaxEnergy(true);
    else SaveTimer();  // the next period starts: a restart must not count the old one
  }
}

// Takes one point without checking that there is one, so the caller has to look first. A countdown
// that is already running goes on unchanged; one that was stopped starts at GEN_TIME. Going from
// one above the maximum down to the maximum leaves it stopped.
void MainScreen::SubEnergy() {
  GameRes::AddRes(RES_type::ENERGY, -1, "SubEnergy", true);
  if (Energy() <= MAX_ENERGY - 1) IsMaxEnergy(false);
  UpdateTopUI();
}

void MainScreen::UpdateTopUI() {
  const int energy = Energy();
  if (energyText) energyText->setText(std::to_string(energy));
  if (gemText) gemText->setText(std::to_string(GameRes::getRes(RES_type::GEM)));
  if (ticketText) ticketText->setText(std::to_string(GameRes::getRes(RES_type::TICKET)));
  // Stops the countdown when the energy was filled from elsewhere, such as a reward. The opposite
  // case is not handled here: a spend has to go through SubEnergy to start the timer.
  if (energy > MAX_ENERGY - 1) IsMaxEnergy(true);
}

// The index follows the order in which BuildMainScreen fills fx: 0 energy, 1 gem, 2 ticket. An
// index out of range or an empty slot is ignored.
void MainScreen::PlayFx(int index) {
  if (index < 0 || index >= static_cast<int>(fx.size()) || !fx[static_cast<size_t>(index)]) return;
  // A particle effect restarts by switching it off and on.
  fx[static_cast<size_t>(index)]->SetActive(false);
  fx[static_cast<size_t>(index)]->SetActive(true);
}

// ---------------------------------------------------------------- home page

void MainScreen::ShowEarnEnergy() {
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<EarnEnergyPopup>();
}

void MainScreen::OpenChooseMode() {
  AudioManager::Play("ClickSound");
  if (btnGroup) btnGroup->SetActive(true);
}

// Swaps the banner for the larger ad while the book is up; CloseBook swaps them back.
void MainScreen::OpenBook() {
  AdsManager::ShowMRec("select_level");
  AdsManager::HideBanner();
  if (!selectLevel || selectLevel->activeSelf()) return;
  selectLevel->SetActive(true);
  AudioManager::Play("ClickSound");
  // The mode is chosen here and not in PlaySurvivor, so the book's Play button relies on the book
  // having been opened through this method.
  if (auto* gc = GameController::Instance()) gc->SetMode(GameMode::Survivor);
  if (btnGroup) btnGroup->SetActive(false);
}

void MainScreen::CloseBook() {
  AudioManager::Play("ClickSound");
  if (selectLevel) selectLevel->SetActive(false);
  if (btnGroup) btnGroup->SetActive(true);
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main_screen");
}

void MainScreen::PlaySurvivor() {
  TrackingData::LogEvent(TrackingData::GamePlay::PlayBtnClick,
                         EventParams{{TrackingData::Params::LevelId,
                                      TrackingData::FormatLevel(GameRes::GetLevel(Level_type::Normal))}});
  AudioManager::Play("ClickSound");
  // Energy is only checked here, not taken. With none left, the popup for earning more opens and
  // the book stays as it is.
  if (Energy() <= 0) {
    ShowEarnEnergy();
    return;
  }
  if (auto* am = AudioManager::Instance()) am->Stop();
  // Pages count from 0 and levels from 1, so the third page (index 2) starts level 3. Without a
  // scroll view this falls back to level 1.
  if (auto* gc = GameController::Instance()) gc->SetLevel((scrollView ? scrollView->currItemIndex : 0) + 1);
  if (UIInGame* ui = UIInGame::Instance()) ui->Show();
  if (selectLevel) selectLevel->SetActive(false);
}

void MainScreen::PlayPKMode(bool isChallenge) {
  AudioManager::Play("ClickSound");
  auto* gc = GameController::Instance();
  if (gc) gc->SetMode(isChallenge ? GameMode::Challenge : GameMode::PKMode);
  // Challenge needs no energy: at 0 it still starts, while PK opens the energy popup instead. The
  // mode has been set by then in both cases.
  if (Energy() > 0 || isChallenge) {
    TrackingData::LogEvent(isChallenge ? TrackingData::UIHome::BtnChallengeClick : TrackingData::UIHome::BtnPvpClick);
    // Both modes play at the PK level; Challenge has no level counter of its own here.
    if (gc) gc->SetLevel(GameRes::GetLevel(Level_type::PKMode));
    if (auto* am = AudioManager::Instance()) am->Stop();
    AudioManager::Play("ClickSound");
    if (UIInGame* ui = UIInGame::Instance()) ui->Show();
  } else {
    ShowEarnEnergy();
  }
}

void MainScreen::OpenSetting() {
  AudioManager::Play("ClickSound");
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<SettingPopup>();
}

// Shows either the daily gift or a pack offer. Unless forced, it runs only while isCheckDailyGift
// is set, and it clears that flag at the end, so a second unforced call returns at once. A gift
// that is due but meets neither condition below shows nothing at all, not even an offer.
void MainScreen::CheckNewDay(bool isForce) {
  if (!isForce && !isCheckDailyGift) return;
  const bool due = DailyGiftPopup::Check() == 1 && PlayerPrefsUtil::currentDayGift() <= 7;
  if (!due)
    if (ShowPopCtr* rotation = ShowPopCtr::Current()) rotation->checkShowPop();
  auto* gc = GameController::Instance();
  if (!due) CheckShowPop();
  else if ((gc && gc->flagShowPromo != 0) || isCheckDailyGift)
    if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<DailyGiftPopup>();
  isCheckDailyGift = false;
}

void MainScreen::CheckShowPop() {
  if (auto* gc = GameController::Instance(); gc && gc->ShowPopPackCtr) gc->ShowPopPackCtr->checkShowPop();
}

void MainScreen::SetSkinPreview(int skinType) {
  if (!skin) return;
  if (!skin->SetSkin(fmt::format("Skin_{}", skinType)))
    Log::Warning("MainScreen: the skin preview has no skin Skin_{}", skinType);
  // After a skin change the slots still hold the old skin's attachments; the setup pose makes them
  // take the new ones, and the mesh is then rebuilt to show them.
  skin->SetSlotsToSetupPose();
  skin->UpdateMesh();
}

void MainScreen::OpenLink() {
  // The link is not set: an empty one opens nothing.
  if (!fanpageLink.empty()) Application::OpenURL(fanpageLink);
}

GameObject* MainScreen::GetTabs(int index) const {
  return index >= 0 && index < static_cast<int>(tabs.size()) ? tabs[static_cast<size_t>(index)] : nullptr;
}

void MainScreen::onClickTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  // Choosing the current tab again skips the slide, the notify refresh and the tracking event.
  if (index != currTab) {
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
      if (tabs[static_cast<size_t>(i)]) tabs[static_cast<size_t>(i)]->SetActive(i == index);
    float w = 1080;
    if (auto* rt = GetComponent<RectTransform>()) {
      // Corners 0 and 3 are the bottom left and bottom right, so w is the screen's width in the
      // same world units as the positions below. The 1080 applies only without a RectTransform.
      auto c = rt->GetWorldCorners();
      w = c[3].x - c[0].x;
    }
    // Going from tab 2 to 3 gives d = -1: the new page starts one width to the right of home and
    // slides left, while the old one heads one width to the left. Going back to a lower index
    // mirrors this.
    const float d = index < currTab ? 1.0f : -1.0f;
    const Vec3 home = transform().position();
    if (GameObject* tab = tabs[static_cast<size_t>(index)]) {
      // The old tween has to stop before the position is set, or it could go on pulling a page
      // elsewhere. A page that a killed tween left halfway needs no repair, because its start is
      // set again on each entry.
      tweenTab1.Kill();
      tab->transform().setPosition({home.x - d * w, home.y, home.z});
      tweenTab1 = Tweens::Move(tab->transform(), home, 0.4f).SetEase(Ease::OutExpo).SetUpdate(true);
    }
    if (GameObject* old = GetTabs(currTab)) {
      tweenTab2.Kill();
      tweenTab2 = Tweens::Move(old->transform(), {home.x + d * w, home.y, home.z}, 0.4f)
                      .SetEase(Ease::OutExpo)
                      .SetUpdate(true);
    }
    // Updated only now, since the lines above still need currTab to find the page being left and
    // the direction of travel.
    currTab = index;
    RefreshNotify();
    TrackingData::LogEvent(TrackingData::GetTabName(index));
  }
  // Outside the block above, so it also runs when Home is chosen while already open, as
  // onShowScreen can do.
  if (index == 2) RefreshRemoveAds();
}

// Killing the pending call merges requests that come close together: calls at 0 and 0.1 s give a
// single refresh at 0.25 s.
void MainScreen::RefreshNotify() {
  // After the popup that asked has settled (real time, whatever the time scale).
  notifyDelay_.Kill();
  Ref<MainScreen> self(this);
  notifyDelay_ = Tweens::DelayedCall(0.15f, [self] {
                   if (!self) return;
                   for (BaseNotify* n : self->baseNotifies) n->RefreshNotify();
                 }, true).SetTarget(this);
}

void MainScreen::OnTurnOnPopup(bool) {}
void MainScreen::OnTurnOffPopup() {}

// ---------------------------------------------------------------- template

namespace {

// RefreshModes finds the padlock and the label by child position. The padlock is created after the
// label and moved to the front, so adding children or reordering them here breaks the locked look.
Button* ModeButton(const std::string& name, GameObject* parent, const std::string& label, Vec2 at) {
  Button* b = CreateButton(name, parent, {560, 140}, label, "btn_blue");
  Place(b, at);
  // The lock is the first child, the label the second.
  Image* lock = locked_look::CreatePadlock("Lock", b->gameObject(), {70, 70}, {-220, 0});
  lock->transform().SetSiblingIndex(0);
  return b;
}

Text* Counter(const std::string& name, GameObject* parent, const std::string& icon, Vec2 at) {
  GameObject* box = CreateImage(name + "Box", parent, {250, 90}, "bar_counter", {0, 0, 0, 0.45f})->gameObject();
  Place(box, at);
  Place(CreateImage("Icon", box, {70, 70}, icon), {-85, 0});
  Text* t = CreateText(name, box, "0", 46, {150, 80});
  Place(t, {35, 0});
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}

constexpr int kBookSortingOrder = 1;  // over the screens' canvas, under the popups'

void BuildBook(MainScreen& menu, GameObject& page) {
  GameObject* book = CreateFullRect("selectLevel", &page);
  menu.selectLevel = book;
  // Open, the book lies over the whole page, the top bar and the side buttons made after
  // it included; popups still come over it.
  auto* layer = book->AddComponent<Canvas>();
  layer->overrideSorting = true;
  layer->sortingOrder = kBookSortingOrder;
  // A canvas nested with its own sorting needs its own raycaster, or the buttons in the book would
  // get no taps.
  book->AddComponent<GraphicRaycaster>();
  CreateImage("Backdrop", book, {1000, 1300}, "panel_book", {0.12f, 0.1f, 0.2f, 0.95f});
  book->AddComponent<ScaleRootUI>();  // the wide book shrinks on very tall screens
  book->AddComponent<CheckOpenBook>();
  GameObject* view = CreateRect("Viewport", book, {800, 900});
  Place(view, {0, 120});
  view->AddComponent<RectMask2D>();
  CreateImage("Hit", view, {800, 900}, "", {1, 1, 1, 0});  // takes the drags
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->vertical = false;
  GameObject* content = CreateRect("Content", view, {800, 900});
  auto* contentRt = content->GetComponent<RectTransform>();
  auto* ctrl = book->AddComponent<ScrollViewController>();
  ctrl->scrollRect = scroll;
  ctrl->content = contentRt;
  scroll->content = contentRt;
  auto* gc = GameController::Instance();
  // With no level data, or an empty list, the book still gets one page.
  const int pages = gc && gc->levelData && !gc->levelData->listLevel.empty()
                        ? static_cast<int>(gc->levelData->listLevel.size())
                        : 1;
  // Each page takes 800 units, the width of the viewport. With the pivot and anchors on the left
  // edge, a content x of -800 * i brings page i into view: 0 for the first, -1600 for the third.
  contentRt->setSizeDelta({800.0f * static_cast<float>(pages), 900});
  contentRt->setPivot({0, 0.5f});
  contentRt->setAnchors({0, 0.5f}, {0, 0.5f});
  contentRt->setAnchoredPosition({0, 0});
  for (int i = 0; i < pages; ++i) {
    GameObject* p = CreateImage(fmt::format("Night{}", i + 1), content, {760, 860}, "page_night",
                                {0.25f, 0.22f, 0.4f, 1})
                        ->gameObject();
    auto* prt = p->GetComponent<RectTransform>();
    prt->setAnchors({0, 0.5f}, {0, 0.5f});
    // The centre of slot i, counted from the content's left edge: 400 for the first page, 1200 for
    // the second.
    prt->setAnchoredPosition({400.0f + 800.0f * static_cast<float>(i), 0});
    p->transform().setLocalScale({0.9f, 0.9f, 1});
    // The page picture takes no input, which leaves the drags to the Hit image behind it.
    p->GetComponent<Image>()->raycastTarget = false;
    auto* btn = p->AddComponent<BtnSelectLvl>();
    // Counts from 0 in the same order as selectMiniGameButtons; PlaySurvivor adds 1 to the scroll
    // view's index to get the level.
    btn->Index = i;
    btn->m_NightTxt = CreateText("m_NightTxt", p, "", 70, {700, 100});
    btn->m_NightTxt->alignment = TextAnchor::MiddleCenter;
    Place(btn->m_NightTxt, {0, 330});
    btn->avatarBoss = CreateImage("avatarBoss", p, {420, 420});
    btn->avatarBoss->raycastTarget = false;
    Place(btn->avatarBoss, {0, 40});
    Text* label = CreateText("SurvivorsLabel", p, "Survivors", 40, {700, 60});
    label->alignment = TextAnchor::MiddleCenter;
    Place(label, {-0.0f, -240});
    btn->m_NumSurvivors = CreateText("m_NumSurvivors", p, "", 56, {700, 80});
    btn->m_NumSurvivors->alignment = TextAnchor::MiddleCenter;
    Place(btn->m_NumSurvivors, {0, -310});
    btn->lockIcon = locked_look::CreatePadlock("lockIcon", p, {160, 160}, {0, 40})->gameObject();
    ctrl->selectMiniGameButtons.push_back(btn);
  }
  ctrl->prevBtn = CreateButton("prevBtn", book, {120, 160}, "<", "btn_arrow");
  Place(ctrl->prevBtn, {-450, 120});
  ctrl->nextBtn = CreateButton("nextBtn", book, {120, 160}, ">", "btn_arrow");
  Place(ctrl->nextBtn, {450, 120});
  // Play's first child holds its label.
  menu.playBtn = CreateButton("playBtn", book, {480, 160}, "Play", "btn_green");
  // Clear of the tab bar, which a phone's banner lifts.
  Place(menu.playBtn, {0, -430});
  ctrl->playBtn = menu.playBtn;
  menu.closeBookBtn = CreateButton("closeBookBtn", book, {110, 110}, "X", "btn_close");
  Place(menu.closeBookBtn, {440, 610});
  menu.scrollView = ctrl;
  // The book has to start closed: OpenBook returns early on an active one and would not set the
  // mode.
  book->SetActive(false);
}

// Builds the whole menu under root. Siblings draw in creation order, so what is made later covers
// what came before: the mode chooser lies over the fight button, and the top and bottom bars lie
// over the pages. Moving a block changes what hides what.
void BuildMainScreen(GameObject& root) {
  root.AddComponent<RectTransform>()->Stretch();
  auto* menu = root.AddComponent<MainScreen>();
  menu->isCache = true;
  CreateImage("Background", &root, {0, 0}, "bg_menu", {0.14f, 0.18f, 0.28f, 1})
      ->GetComponent<RectTransform>()
      ->Stretch();

  GameObject* pages = CreateFullRect("Tabs", &root);
  for (size_t i = 0; i < menu->tabs.size(); ++i) {
    GameObject* tab = CreateFullRect(std::string(kTabNames[i]) + "Tab", pages);
    menu->tabs[i] = tab;
    // Home stays active and has no title; the other pages wait inactive until onClickTab shows
    // them.
    if (i != 2) {
      Text* t = CreateText("Title", tab, kTabNames[i], 64, {900, 100});
      t->alignment = TextAnchor::MiddleCenter;
      t->GetComponent<RectTransform>()->setAnchoredPosition({0, 740});
      tab->SetActive(false);
    }
  }
  shop_menu::BuildShopTab(*menu, *menu->tabs[0]);
  SkinShopPopup::Build(*menu->tabs[1]);
  shop_menu::BuildBoosterTab(*menu, *menu->tabs[3]);
  UpgradePopup::Build(*menu->tabs[4]);
  GameObject* home = menu->tabs[2];
  // The wanderer's path across the home page, and the wanderer.
  GameObject* path = CreateRect("CharPath", home, {10, 10});
  Place(path, {0, 80});
  GameObject* wanderer = CreateRect("CharMain", home, {220, 260});
  auto* charMain = wanderer->AddComponent<CharMain>();
  charMain->skeleton = wanderer->AddComponent<SkeletonGraphic>();
  charMain->skeleton->raycastTarget = false;
  // Between the side columns of buttons (their inner edges at +-340), so it never walks
  // over them; slowed as its path shrank, so each leg takes the time it took.
  charMain->speed *= 140.0f / 220.0f;
  for (float x : {-210.0f, -70.0f, 70.0f, 210.0f}) {
    GameObject* p = CreateRect("Point", path, {10, 10});
    Place(p, {x, 0});
    charMain->movePoints.push_back(&p->transform());
  }
  // The skin preview, under the fight button and under the mode chooser that opens there.
  GameObject* preview = CreateRect("skin", home, {160, 160});
  Place(preview, {0, -500});
  menu->skin = preview->AddComponent<SkeletonGraphic>();
  menu->skin->raycastTarget = false;
  menu->skin->skeletonDataAsset = SkeletonData::Load("anim/skin_preview");
  menu->skin->initialSkinName = "Skin_0";
  menu->skin->startingAnimation = "idle";
  menu->skin->startingLoop = true;
  menu->fightBtn = CreateButton("fightBtn", home, {520, 170}, "Fight", "btn_green");
  Place(menu->fightBtn, {0, -300});
  GameObject* group = CreateImage("btnGroup", home, {700, 620}, "panel_modes", {0.1f, 0.1f, 0.16f, 0.92f})->gameObject();
  Place(group, {0, -160});
  menu->btnGroup = group;
  menu->survivorBtn = ModeButton("survivorBtn", group, "Survival", {0, 180});
  // Survival is always open: its lock never shows.
  menu->survivorBtn->transform().GetChild(0)->gameObject()->SetActive(false);
  menu->pkModeBtn = ModeButton("pkModeBtn", group, "PK", {0, 0});
  menu->challengeBtn = ModeButton("challengeBtn", group, "Challenge", {0, -180});
  group->SetActive(false);
  Button* adGems = CreateButton("earnGemBtn", home, {180, 150}, "Ad: 5 gems", "btn_side");
  Place(adGems, {430, -90});
  menu->earnGemBtn = adGems->gameObject()->AddComponent<WatchAdsGemButton>();
  menu->openFanpageBtn = CreateButton("openFanpageBtn", home, {180, 150}, "Fan page", "btn_side");
  Place(menu->openFanpageBtn, {-250, 640});
  // The cross-promotion icon, top right of the home page, hidden until the remote list is read.
  Place(OtherGames::Create(home), {430, 630});
  // A home page entry (the other pages' titles and rows lie where it would float), under
  // the level book.
  menu->removeAdsBtn = CreateButton("removeAdsBtn", home, {150, 150}, "No ads", "btn_noads");
  Place(menu->removeAdsBtn, {-440, 640});
  BuildBook(*menu, *home);
  Image* hint = CreateImage("tutSkillTree", home, {110, 110}, "hand_tut");
  hint->raycastTarget = false;
  Place(hint, {430, -760});
  menu->tutSkillTree = hint->gameObject();
  hint->gameObject()->SetActive(false);

  // Top bar.
  GameObject* top = CreateRect("TopBar", &root, {1080, 200});
  auto* trt = top->GetComponent<RectTransform>();
  trt->setAnchors({0.5f, 1}, {0.5f, 1});
  trt->setAnchoredPosition({0, -110});
  menu->energyText = Counter("energyText", top, "icon_energy", {-380, 20});
  menu->genTimeText = CreateText("genTimeText", top, "", 36, {250, 50});
  menu->genTimeText->alignment = TextAnchor::MiddleCenter;
  Place(menu->genTimeText, {-380, -55});
  menu->genTimeText->gameObject()->SetActive(false);
  menu->ticketText = Counter("ticketText", top, "icon_ticket", {-100, 20});
  menu->gemText = Counter("gemText", top, "icon_gem", {180, 20});
  menu->settingBtn = CreateButton("settingBtn", top, {110, 110}, "Set", "btn_setting");
  Place(menu->settingBtn, {440, 20});
  const std::array<const char*, 3> fxNames = {"fxEnergy", "fxGem", "fxTicket"};
  // Matches the x positions of the energy, gem and ticket counters. The order is that of fxNames
  // and not left to right along the bar, because PlayFx and RewardClaimed use the index.
  const std::array<float, 3> fxX = {-380, 180, -100};
  for (size_t i = 0; i < 3; ++i) {
    GameObject* f = CreateRect(fxNames[i], top, {10, 10});
    Place(f, {fxX[i], 20});
    f->SetActive(false);
    menu->fx[i] = f;
  }

  // Bottom tab bar.
  GameObject* bar = CreateImage("BottomMainCtrl", &root, {1080, 170}, "bar_bottom", {0.06f, 0.06f, 0.1f, 1})
                        ->gameObject();
  auto* brt = bar->GetComponent<RectTransform>();
  brt->setAnchors({0.5f, 0}, {0.5f, 0});
  brt->setAnchoredPosition({0, 85});
  auto* layout = bar->AddComponent<HorizontalLayoutGroup>();
  layout->childForceExpandWidth = false;
  // The tabs' widths change with the chosen one: the bar lays itself out again when shown.
  auto* refresh = bar->AddComponent<RefreshLayoutGroup>();
  refresh->refreshOnEnable = true;
  refresh->group = layout;
  auto* ctrl = bar->AddComponent<BottomMainCtrl>();
  menu->bottomMainCtrl = ctrl;
  for (size_t i = 0; i < 5; ++i) {
    Button* b = CreateButton(std::string("tab") + kTabNames[i] + "Btn", bar, {200, 170}, "", "tab_btn");
    auto* bm = b->gameObject()->AddComponent<BottomMainBtn>();
    // The id has to equal the button's place in bottomMainBtns, since BottomMainCtrl::SelectBtn
    // uses it as an index there.
    bm->idBtn = static_cast<int>(i);
    bm->button = b;
    bm->buttonImage = b->GetComponent<Image>();
    bm->layoutElement = b->gameObject()->AddComponent<LayoutElement>();
    bm->layoutElement->flexibleWidth = 2;
    // The tab's icon above its name, in both states.
    auto iconOf = [&](GameObject* parent, float side, float y) {
      Image* img = CreateImage("Icon", parent, {side, side}, std::string("tab_icon_") + kTabNames[i]);
      img->raycastTarget = false;
      Place(img, {0, y});
    };
    Image* chose = CreateImage("choseImage", b->gameObject(), {150, 150}, "tab_on");
    chose->raycastTarget = false;
    // The icon is made before the label, because SetIpad scales the first child.
    iconOf(chose->gameObject(), 90, 18);
    Text* on = CreateText("Label", chose->gameObject(), kTabNames[i], 34, {200, 50});
    on->raycastTarget = false;
    Place(on, {0, -52});
    Image* unchose = CreateImage("unChoseImage", b->gameObject(), {120, 120}, "tab_off");
    unchose->raycastTarget = false;
    iconOf(unchose->gameObject(), 70, 14);
    Text* off = CreateText("Label", unchose->gameObject(), kTabNames[i], 28, {200, 50});
    off->raycastTarget = false;
    Place(off, {0, -42});
    bm->choseImage = chose->gameObject();
    bm->unChoseImage = unchose->gameObject();
    ctrl->bottomMainBtns.push_back(bm);
  }
  shop_menu::BuildHomeEntries(*menu, *home);
  menu_icons::Apply(*menu);
}

// The menu's answers to the meta popups below it; each is a no-op while no menu is up.
class MainMenuHooks final : public MenuHooks {
 public:
  void UpdateTopUI() override {
    if (MainScreen* m = MainScreen::CheckInstance()) m->UpdateTopUI();
  }
  void RefreshNotify() override {
    if (MainScreen* m = MainScreen::CheckInstance()) m->RefreshNotify();
  }
  void PlayFx(int i) override {
    if (MainScreen* m = MainScreen::CheckInstance()) m->PlayFx(i);
  }
  void OpenBook() override {
    if (MainScreen* m = MainScreen::CheckInstance()) m->OpenBook();
  }
  void TurnOnPopup(bool showBottom) override {
    if (MainScreen* m = MainScreen::CheckInstance()) m->OnTurnOnPopup(showBottom);
  }
  void StartMenuTutorial() override {
    // One tutorial at a time.
    if (!World::Get().FindByName("TutCtrl")) TutController::Create();
  }
  void AdFailed(AdShowStatus status, bool bg) override { PopupNoti::ShowNotiRewardAdFailed(status, bg); }
  // Gives the gem counter as the place where the money effect ends, or null when there is no menu
  // or no counter, so a caller has to expect null.
  Transform* MoneyFxEnd() override {
    MainScreen* m = MainScreen::CheckInstance();
    return m && m->gemText ? &m->gemText->transform() : nullptr;
  }
  void RewardClaimed(bool fxKey, bool fxGem, bool fxTicket) override {
    MainScreen* m = MainScreen::CheckInstance();
    if (!m) return;
    m->UpdateTopUI();
    // Effect 0 is the one placed at the energy counter, so fxKey plays there.
    if (fxKey) m->PlayFx(0);
    if (fxGem) m->PlayFx(1);
    if (fxTicket) m->PlayFx(2);
  }
};

}  // namespace

// Has to run before the menu or one of these popups is created from its template.
void MainScreen::Install() {
  Templates::Register(kTemplate, BuildMainScreen);
  MissionPanel::RegisterTemplate();
  DailyGiftPopup::RegisterTemplate();
  SpinPopup::RegisterTemplate();
  TicketPopup::RegisterTemplate();
  skin_shop::RegisterTemplates();
  UIQuest::RegisterTemplate();
  shop_menu::Install();
  // Static because MenuHooks is handed its address: the object has to outlive this call. A second
  // Install would pass the same one again.
  static MainMenuHooks hooks;
  MenuHooks::Install(&hooks);
}
