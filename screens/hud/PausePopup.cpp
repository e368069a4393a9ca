/*
 * Freezes the game's clock when shown and offers two ways out. Closing or resuming puts the time
 * scale, the InGame state and the banner back. Home followed by Yes ends the match and returns to
 * the menu after an interstitial. onHidePopup restores nothing of its own, so a new way out has to
 * undo what onShowPopup did: the time scale, the MRec ad and the hidden banner.
 */
#include "screens/hud/PausePopup.h"

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/UIAnimation.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchServices.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/SoundSwitches.h"
#include "sdk/ads/AdsManager.h"

using namespace engine;
using namespace engine::ui;

// The handlers hold a bare this, which is fine as long as OnDisable drops them. Close and resume
// share one handler, so they cannot drift apart.
void PausePopup::OnEnable() {
  listeners_.Add(btnMusicToggle, [this] { DisableOrEnableMusic(); });
  listeners_.Add(btnSoundToggle, [this] { DisableOrEnableSound(); });
  listeners_.Add(closeBtn, [this] { ClosePopup(); });
  listeners_.Add(resumeBtn, [this] { ClosePopup(); });
  listeners_.Add(homeBtn, [this] { HomeAction(); });
  listeners_.Add(YesBtn, [this] { BackMenu(); });
  listeners_.Add(NoBtn, [this] { NoAction(); });
}

void PausePopup::OnDisable() { listeners_.Clear(); }

void PausePopup::onShowPopup() {
  BasePopup::onShowPopup();
  sound_switches::ShowMusic(*this, kKnobX);
  sound_switches::ShowSound(*this, kKnobX);
  // Child 0 is the panel, because the template creates it before the confirmation; the dimmed
  // confirmation layer is not scaled.
  if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
  // The popup is cached and BackMenu hides it with the confirmation still open, so the next
  // showing has to close it.
  if (OkPopup) OkPopup->SetActive(false);
  Time::setTimeScale(0);
  AdsManager::HideBanner();
  AdsManager::ShowMRec("pause_popup");
}

void PausePopup::onHidePopup() { BasePopup::onHidePopup(); }

void PausePopup::DisableOrEnableMusic() { sound_switches::TapMusic(*this, kKnobX); }
void PausePopup::DisableOrEnableSound() { sound_switches::TapSound(*this, kKnobX); }

// The time scale goes back to 1 here because hiding the popup does not do it.
void PausePopup::ClosePopup() {
  Time::setTimeScale(1);
  AudioManager::Play("ClickSound");
  if (auto* gc = GameController::Instance()) gc->SetState(GameEnum::GameState::InGame);
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
  Hide(nullptr, false);
}

// Opens the confirmation only: the clock stays stopped and the match untouched until Yes. NoAction
// leads back to the pause panel.
void PausePopup::HomeAction() {
  AudioManager::Play("ClickSound");
  if (OkPopup) OkPopup->SetActive(true);
}

void PausePopup::NoAction() {
  AudioManager::Play("ClickSound");
  if (OkPopup) OkPopup->SetActive(false);
}

void PausePopup::BackMenu() {
  GameController::TrackingLevelEnd(2);
  // The match is over from here: a boss kill or the time running out while the
  // interstitial plays must not end it a second time.
  if (auto* gc = GameController::Instance()) gc->SetState(GameEnum::GameState::Pause);
  // The match state is already Pause at this point, so letting the clock run again does not put
  // the match back in play.
  Time::setTimeScale(1);
  AudioManager::Play("ClickSound");
  Hide(nullptr, false);
  // The ad may end after the popup is destroyed. The Ref then tests false, where a captured this
  // would dangle.
  Ref<PausePopup> self(this);
  MatchAds::ShowInterstitial("back_menu", [self] {
    if (self) self->Continue();
    else {
      // The popup went with its scene; the way home does not depend on it.
      if (MainScreen* menu = MainScreen::Instance()) menu->Show();
      if (auto* gc = GameController::Instance()) gc->BackToMenu(false);
    }
  });
}

// Second half of BackMenu, run when the interstitial is done; the popup has been told to hide by
// then. It swaps the MRec for the banner before the menu shows.
void PausePopup::Continue() {
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
  if (MainScreen* menu = MainScreen::Instance()) menu->Show();
  if (auto* gc = GameController::Instance()) gc->BackToMenu(false);
}

void PausePopup::RegisterTemplate() {
  match_popups::RegisterTemplate<PausePopup>([](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* p = root.AddComponent<PausePopup>();
    p->isCache = true;
    GameObject* panel = CreateImage("Panel", &root, {860, 1000}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    Text* title = match_popups::Label("Title", panel, {780, 100}, {0, 410}, 64);
    match_popups::Localize(title, "Pause");
    title->alignment = TextAnchor::MiddleCenter;
    // The rows, the refresh in onShowPopup and the taps all use kKnobX, so a change to the
    // constant reaches all three.
    sound_switches::Wire(*p, sound_switches::BuildRow(panel, "Music", {0, 230}, kKnobX),
                         sound_switches::BuildRow(panel, "Sound", {0, 70}, kKnobX));
    p->imgSoundIcon->setSprite(sound_switches::kSoundIcons[0]);
    p->resumeBtn = CreateButton("resumeBtn", panel, {520, 130}, "Resume", "btn_green");
    p->resumeBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -120});
    button_look::SetIcon(p->resumeBtn, "icon_resume");
    match_popups::Localize(p->resumeBtn, "Resume");
    p->homeBtn = CreateButton("homeBtn", panel, {520, 130}, "Home", "btn_blue");
    button_look::SetIcon(p->homeBtn, "icon_home");
    p->homeBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -290});
    match_popups::Localize(p->homeBtn, "Home");
    p->closeBtn = CreateButton("closeBtn", panel, {110, 110}, "X", "btn_close");
    p->closeBtn->GetComponent<RectTransform>()->setAnchoredPosition({380, 450});
    // The confirmation covers the panel and takes every tap while it is open.
    Image* ok = CreateImage("OkPopup", &root, {0, 0}, "", {0, 0, 0, 0.6f});
    // Has to be created after Panel: onShowPopup animates child 0 of the root and expects the
    // panel there.
    ok->GetComponent<RectTransform>()->Stretch();
    p->OkPopup = ok->gameObject();
    GameObject* box = CreateImage("Box", p->OkPopup, {760, 460}, "panel_popup", {0.24f, 0.26f, 0.38f, 1})->gameObject();
    Text* ask = match_popups::Label("Ask", box, {700, 160}, {0, 100}, 48);
    match_popups::Localize(ask, "LeaveMatch");
    ask->alignment = TextAnchor::MiddleCenter;
    p->YesBtn = CreateButton("YesBtn", box, {280, 120}, "Yes", "btn_red");
    p->YesBtn->GetComponent<RectTransform>()->setAnchoredPosition({-160, -120});
    match_popups::Localize(p->YesBtn, "Yes");
    p->NoBtn = CreateButton("NoBtn", box, {280, 120}, "No", "btn_green");
    p->NoBtn->GetComponent<RectTransform>()->setAnchoredPosition({160, -120});
    match_popups::Localize(p->NoBtn, "No");
    p->OkPopup->SetActive(false);
  });
}
