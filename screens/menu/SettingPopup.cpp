/*
 * Runs the settings popup: the music and sound switches, language, rating, gift code and close.
 * Handlers are attached while the popup is enabled and dropped when it is disabled. Each showing
 * redraws the switches and trades the banner ad for the larger MRec one; closing or rating trades
 * them back before hiding. RegisterTemplate builds the widgets that the handlers are attached to.
 */
#include "screens/menu/SettingPopup.h"

#include "engine/core/application.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/ButtonLook.h"
#include "foundation/framework/LanguagePopup.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/shop/GiftCodePopup.h"
#include "screens/menu/SoundSwitches.h"
#include "sdk/ads/AdsManager.h"

using namespace engine;
using namespace engine::ui;

void SettingPopup::OnEnable() {
  listeners_.Add(btnMusicToggle, [this] { OnMusicTap(); });
  listeners_.Add(btnSoundToggle, [this] { OnSoundTap(); });
  listeners_.Add(langBtn, [this] { OnLanguage(); });
  listeners_.Add(btnRateUs, [this] { OnRate(); });
  listeners_.Add(closeBtn, [this] { OnClose(); });
  listeners_.Add(giftCodeBtn, [this] { GiftCode(); });
  if (btnRateUs) btnRateUs->gameObject()->SetActive(true);
}

// The counterpart of OnEnable. The popup is cached and enabled again, so handlers left in place
// would pile up and one tap would run its action more than once.
void SettingPopup::OnDisable() { listeners_.Clear(); }

void SettingPopup::onShowPopup() {
  BasePopup::onShowPopup();
  // Redrawn at each showing because a cached popup would otherwise keep the look it had when last
  // open. The knob offset must be the same kKnobX the rows were built with.
  sound_switches::ShowMusic(*this, kKnobX);
  sound_switches::ShowSound(*this, kKnobX);
  // In the template the first child is the panel, so the panel gets the opening animation and the
  // full-screen root stays still.
  if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
  AdsManager::HideBanner();
  AdsManager::ShowMRec("setting_popup");
}

void SettingPopup::OnMusicTap() { sound_switches::TapMusic(*this, kKnobX); }
void SettingPopup::OnSoundTap() { sound_switches::TapSound(*this, kKnobX); }

void SettingPopup::OnLanguage() {
  AudioManager::Play("ClickSound");
  // The language popup is requested without hiding this one, unlike the gift code popup, which
  // replaces it.
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<LanguagePopup>();
}

std::string SettingPopup::StoreListingUrl() {
  // The identifier comes from the running application, so the link follows the app's own id and
  // needs no edit if that changes.
  return "https://play.google.com/store/apps/details?id=" + Application::identifier();
}

void SettingPopup::OnRate() {
  AudioManager::Play("ClickSound");
  // Undoes the ad swap made in onShowPopup, before the player is sent to the store and the popup
  // hides.
  AdsManager::HideMRec();
  // The banner comes back with the menu behind the popup.
  AdsManager::ShowBanner("main");
  Application::OpenURL(StoreListingUrl());
  Hide(nullptr, false);
}

void SettingPopup::GiftCode() {
  AudioManager::Play("ClickSound");
  // The new popup is requested first and this one hidden afterwards; without a manager the tap
  // only closes the settings.
  if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<GiftCodePopup>();
  Hide(nullptr, false);
}

void SettingPopup::OnClose() {
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
  AudioManager::Play("ClickSound");
  Hide(nullptr, false);
}

void SettingPopup::RegisterTemplate() {
  match_popups::RegisterTemplate<SettingPopup>([](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* p = root.AddComponent<SettingPopup>();
    p->isCache = true;
    GameObject* panel = CreateImage("Panel", &root, {860, 980}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    Text* title = match_popups::Label("Title", panel, {780, 100}, {0, 400}, 64);
    match_popups::Localize(title, "Settings");
    title->alignment = TextAnchor::MiddleCenter;
    // Must come before the icon lines below: they use imgSoundIcon without a null check, and
    // nothing else in this builder assigns it.
    sound_switches::Wire(*p, sound_switches::BuildRow(panel, "Music", {0, 220}, kKnobX),
                         sound_switches::BuildRow(panel, "Sound", {0, 60}, kKnobX));
    p->sprSoundIcon = sound_switches::kSoundIcons;
    // Gives the icon a starting sprite; onShowPopup calls ShowSound before the player uses the
    // switch.
    p->imgSoundIcon->setSprite(sound_switches::kSoundIcons[0]);
    p->langBtn = CreateButton("langBtn", panel, {520, 120}, "Language", "btn_blue");
    p->langBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -110});
    button_look::SetIcon(p->langBtn, "icon_language");
    match_popups::Localize(p->langBtn, "Language");
    p->btnRateUs = CreateButton("btnRateUs", panel, {520, 120}, "Rate us", "btn_green");
    p->btnRateUs->GetComponent<RectTransform>()->setAnchoredPosition({0, -260});
    button_look::SetIcon(p->btnRateUs, "icon_rate");
    match_popups::Localize(p->btnRateUs, "RateUs");
    p->giftCodeBtn = CreateButton("giftCodeBtn", panel, {520, 120}, "Gift code", "btn_blue");
    p->giftCodeBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -400});
    button_look::SetIcon(p->giftCodeBtn, "icon_gift");
    match_popups::Localize(p->giftCodeBtn, "GiftCode");
    p->closeBtn = CreateButton("closeBtn", panel, {110, 110}, "X", "btn_close");
    p->closeBtn->GetComponent<RectTransform>()->setAnchoredPosition({380, 440});
  });
}
