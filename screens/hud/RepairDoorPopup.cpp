/*
 * Halts the match while the player decides about a broken door, then carries out the choice.
 * onShowPopup sets the Pause state and a time scale of 0, and onHidePopup undoes both, so every
 * way out only has to call Hide. A repair, by ad or for gems, ends in the controller's
 * RepairAndUpgradeDoor; refusing resets its count of broken doors instead.
 */
#include "screens/hud/RepairDoorPopup.h"

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "gameplay/match/GameController.h"
#include "screens/menu/PopupNoti.h"
#include "sdk/ads/AdsManager.h"
#include "foundation/framework/ButtonLook.h"

using namespace engine;
using namespace engine::ui;

void RepairDoorPopup::OnEnable() {
  listeners_.Add(continueByAdsBtn, [this] { ContinueByAds(); });
  listeners_.Add(continueByGemBtn, [this] { ContinueByGem(); });
  listeners_.Add(closeBtn, [this] { CloseAndResetDoorBroken(); });
}

void RepairDoorPopup::OnDisable() { listeners_.Clear(); }

void RepairDoorPopup::onShowPopup() {
  BasePopup::onShowPopup();
  if (auto* gc = GameController::Instance()) gc->SetState(GameEnum::GameState::Pause);
  CheckTut();
  AdsManager::HideBanner();
  AdsManager::ShowMRec("rect_repair");
  Time::setTimeScale(0);
}

// The hand and the ad icon are opposites. The test mirrors the one in ContinueByAds: on level 1
// with no repair yet the button is free, so it shows the hand and no ad icon.
void RepairDoorPopup::CheckTut() {
  const bool tut = GameRes::GetLevel(Level_type::Normal) == 1 && PlayerPrefsUtil::CheckFirstRepair() == 0;
  match_popups::SetShown(handTut, tut);
  match_popups::SetShown(adsIcon, !tut);
}

// Resuming sits here and not in the button handlers, so it also holds when the popup is hidden
// from outside.
void RepairDoorPopup::onHidePopup() {
  BasePopup::onHidePopup();
  Time::setTimeScale(1);
  if (auto* gc = GameController::Instance()) gc->SetState(GameEnum::GameState::InGame);
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}

void RepairDoorPopup::Repair() {
  GameData::AddMissionProgress(EMission::WatchAds, 1);
  Hide(nullptr, false);
  if (auto* gc = GameController::Instance()) gc->RepairAndUpgradeDoor();
}

void RepairDoorPopup::ContinueByAds() {
  // Level 1 with the flag at 0 skips the ad. Level 1 with the flag at 1, or level 2 with either
  // value, has to watch one.
  if (PlayerPrefsUtil::CheckFirstRepair() == 1 || GameRes::GetLevel(Level_type::Normal) > 1) {
    Ref<RepairDoorPopup> self(this);
    AdsManager::ShowRewarded("repair_door", [self](AdShowStatus status, bool earned) {
      if (status != AdShowStatus::ShowOk || !earned) {
        PopupNoti::ShowNotiRewardAdFailed(status, false);
        return;
      }
      // Being alive is not enough, since a cached popup outlives its closing: a late ad result
      // must not repair a door the player has already given up or paid for.
      if (self && self->isShowed) self->Repair();
    });
    return;
  }
  // The very first repair, on the first level: no ad.
  Repair();
  // Set once the free repair is done, so the next one asks for an ad.
  PlayerPrefsUtil::SetCheckFirstRepair(1);
}

// With 29 gems the price label only plays its animation; from 30 on the price is taken before the
// door is repaired.
void RepairDoorPopup::ContinueByGem() {
  if (GameRes::getRes(RES_type::GEM) < kGemPrice) {
    if (animText) animText->Play("Action");
    return;
  }
  GameRes::AddRes(RES_type::GEM, -kGemPrice, "gem_repair_door");
  GameData::AddMissionProgress(EMission::UseGem, kGemPrice);
  Hide(nullptr, false);
  if (auto* gc = GameController::Instance()) gc->RepairAndUpgradeDoor();
}

// Refusal: no repair, but the count of broken doors starts again.
void RepairDoorPopup::CloseAndResetDoorBroken() {
  Hide(nullptr, false);
  if (auto* gc = GameController::Instance()) gc->ResetCountMyDoorBroken();
}

// Leaves both the door and its broken count as they are; onHidePopup still resumes the match.
void RepairDoorPopup::ClosePopup() { Hide(nullptr, false); }

void RepairDoorPopup::RegisterTemplate() {
  match_popups::RegisterTemplate<RepairDoorPopup>([](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* p = root.AddComponent<RepairDoorPopup>();
    p->isCache = true;
    GameObject* panel = CreateImage("Panel", &root, {860, 900}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    Text* title = match_popups::Label("Title", panel, {780, 100}, {0, 360}, 60);
    match_popups::Localize(title, "DoorBroken");
    title->alignment = TextAnchor::MiddleCenter;
    match_popups::Picture("Door", panel, {220, 220}, {0, 170}, "item_door_1");
    p->continueByAdsBtn = CreateButton("continueByAdsBtn", panel, {600, 140}, "Repair", "btn_green");
    p->continueByAdsBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -40});
    match_popups::Localize(p->continueByAdsBtn, "Repair");
    // The icon and the hand are children of the button, so they move with it; CheckTut shows one
    // or the other.
    p->adsIcon = match_popups::Picture("adsIcon", p->continueByAdsBtn->gameObject(), {80, 60}, {-230, 0}, "icon_ads")
                     ->gameObject();
    p->handTut = match_popups::Picture("handTut", p->continueByAdsBtn->gameObject(), {110, 110}, {260, -50}, "hand_tut")
                     ->gameObject();
    p->continueByGemBtn = CreateButton("continueByGemBtn", panel, {600, 140}, "", "btn_blue");
    p->continueByGemBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -210});
    Text* price = match_popups::Label("price", p->continueByGemBtn->gameObject(), {500, 110}, {0, 0}, 48);
    match_popups::Localize(price, "RepairForGems", {std::to_string(RepairDoorPopup::kGemPrice)});
    button_look::LabelIcon(price, "icon_gem");
    price->alignment = TextAnchor::MiddleCenter;
    p->animText = price->gameObject()->AddComponent<Animator>();
    // ContinueByGem plays this state by name, so the two strings have to agree.
    p->animText->AddState("Action", 0.4f);
    p->closeBtn = CreateButton("closeBtn", panel, {400, 110}, "Let it break", "btn_red");
    p->closeBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -360});
    match_popups::Localize(p->closeBtn, "LetItBreak");
  });
}
