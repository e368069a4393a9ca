/*
 * Shows a closed chest, draws its content when the player taps it, and pays the draw out once it
 * is claimed. onShowPopup resets the state, OpenChest fills coin, diamond and isRandomGun, and the
 * free, ad and gem buttons all end in OnClaimReward, which pays and closes. Leaving without a
 * claim goes straight to ClosePopup, which reads isReceive to choose the wait before the next box.
 * A second, simpler popup pays a fixed bonus when its button closes it.
 */
#include "screens/hud/ReceivePopup.h"

#include "engine/core/random.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/UIAnimation.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/BoosterButtons.h"
#include "screens/hud/MatchPopups.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/PopupNoti.h"
#include "sdk/ads/AdsManager.h"
#include "foundation/framework/ButtonLook.h"

using namespace engine;
using namespace engine::ui;

namespace {
// False without a controller, so the popup then offers the ad and gem buttons.
bool FirstBox() {
  auto* gc = GameController::Instance();
  return gc && gc->isFirstItemBonus;
}
void SetOn(Component* c, bool on) {
  if (c) match_popups::SetShown(c->gameObject(), on);
}
}  // namespace

void ReceivePopup::Awake() {
  BasePopup::Awake();
  Ref<ReceivePopup> self(this);
  // The lambda uses this only to store the connection while Awake runs. The click handlers keep
  // the Ref, so a click after the popup is destroyed does nothing.
  auto on = [this, self](Button* b, auto action) {
    if (b) links_ += b->onClick.AddListener([self, action] {
      if (self) action(*self);
    });
  };
  on(closeBtn, [](ReceivePopup& p) { p.ClosePopup(); });
  on(btnLoseIt, [](ReceivePopup& p) { p.ClosePopup(); });
  on(btnOpenChest, [](ReceivePopup& p) { p.OpenChest(); });
  on(receiveBtn, [](ReceivePopup& p) { p.SetAds(false); });
  on(receiveAdsBtn, [](ReceivePopup& p) { p.SetAds(true); });
  on(m_GemBtn, [](ReceivePopup& p) { p.GetRewardByGem(); });
}

void ReceivePopup::onShowPopup() {
  BasePopup::onShowPopup();
  // The instance is cached, so the last chest's draw and buttons are still in it and have to be
  // cleared before it is seen.
  InitPopup();
  SetOn(m_RecPopup, true);
  SetOn(m_RewardPopup, false);
  auto* gc = GameController::Instance();
  // Its counterpart, ClosePopupGuard, is called in ClosePopup, which the claim paths and both
  // leave buttons go through.
  if (gc) gc->OpenPopupGuard();
  // On normal level 1, with the tutorial not done and the first box, the close button is hidden,
  // so the player is led to open the chest.
  const bool firstTut = GameRes::GetLevel(Level_type::Normal) == 1 && PlayerPrefsUtil::CheckDoneTut() == 0 && FirstBox();
  SetOn(closeBtn, !firstTut);
  isReceive = false;
  AdsManager::HideBanner();
  AdsManager::ShowMRec("rect_receive");
}

void ReceivePopup::InitPopup() {
  isRandomGun = false;
  coin = 0;
  diamond = 0;
  // receiveBtn and receiveAdsBtn share one place in the layout, so exactly one of them may be on.
  // OpenChest asks FirstBox again: the flag must not change between showing and opening, or the
  // buttons would not fit the draw.
  const bool first = FirstBox();
  SetOn(receiveBtn, first);
  SetOn(m_GemBtn, !first);
  SetOn(receiveAdsBtn, !first);
  SetOn(btnLoseIt, !first);
}

void ReceivePopup::OpenChest() {
  AudioManager::Play("ui_receive");
  if (m_RewardPopup) UIAnimation::ScaleAnim(m_RewardPopup->transform());
  SetOn(m_RewardPopup, true);
  SetOn(m_RecPopup, false);
  auto* gc = GameController::Instance();
  // Three amounts start at zero from InitPopup, and each branch sets only what it gives. On
  // currLevel 1 the roll is skipped, so gold is certain. On level 5 a first roll of 2 gives 200
  // gold; a first roll of 0 leads to a second one, where 1 gives the gun and anything else 100
  // energy.
  if (FirstBox()) {
    const int level = gc ? gc->currLevel : 1;
    if (level == 1 || Random::Range(0, 3) != 0) {
      coin = 200;
      // This asks the saved normal level, not currLevel: while it is 1, the gold rises from 200 to
      // 2000 and 128 energy comes on top.
      if (GameRes::GetLevel(Level_type::Normal) == 1) {
        coin = 2000;
        diamond = 128;
      }
    } else if (Random::Range(0, 2) == 1) {
      isRandomGun = true;
    } else {
      diamond = 100;
    }
  } else if (Random::Range(0, 3) != 0) {
    coin = 320;
  } else {
    diamond = 120;
  }
  if (itemReward.size() >= 3) {
    // A draw of 320 gold gives the texts "320", "" and "", so only the gold row shows. The gun has
    // no amount, and its single space keeps the row from counting as empty.
    itemReward[0]->Init(coin > 0 ? std::to_string(coin) : "");
    itemReward[1]->Init(diamond > 0 ? std::to_string(diamond) : "");
    itemReward[2]->Init(isRandomGun ? " " : "");
  }
  if (PlayerPrefsUtil::CheckDoneTut() == 0 && gc) gc->ShowTut(1);
}

void ReceivePopup::SetAds(bool isAds) {
  AudioManager::Play("ClickSound");
  if (!isAds) {
    OnClaimReward();
    return;
  }
  Ref<ReceivePopup> self(this);
  AdsManager::ShowRewarded("receive_popup", [self](AdShowStatus status, bool earned) {
    if (status != AdShowStatus::ShowOk || !earned) {
      PopupNoti::ShowNotiRewardAdFailed(status, false);
      return;
    }
    // The mission counts the watched ad even if the popup has gone. The reward needs it still
    // open: a cached popup stays alive after closing, so testing self alone is not enough.
    GameData::AddMissionProgress(EMission::WatchAds, 1);
    if (self && self->isShowed) self->OnClaimReward();
  });
}

// With 14 gems the price label only plays its animation and nothing is spent; with 15 the price is
// taken and 0 remain. The mission gets the amount as a positive number.
void ReceivePopup::GetRewardByGem() {
  if (GameRes::getRes(RES_type::GEM) < kGemPrice) {
    if (animText) animText->Play("Action");
    return;
  }
  GameRes::AddRes(RES_type::GEM, -kGemPrice, "gem_item_bonus");
  GameData::AddMissionProgress(EMission::UseGem, kGemPrice);
  OnClaimReward();
}

void ReceivePopup::OnClaimReward() {
  // Set before ClosePopup, which reads it to choose 20 rather than 30 for the next box.
  isReceive = true;
  if (auto* gc = GameController::Instance()) {
    gc->AddCoin(coin);
    gc->AddDiamond(diamond);
    if (isRandomGun) gc->BuildRandomGun();
  }
  ClosePopup();
}

void ReceivePopup::ClosePopup() {
  AudioManager::Play("ClickSound");
  if (auto* gc = GameController::Instance()) {
    gc->SetNextItemBonusIn(isReceive ? 20.0f : 30.0f);
    gc->ClosePopupGuard();
  }
  Hide(nullptr, false);
}

// The ads are put back here rather than in ClosePopup, so hiding the popup by another route
// restores them too.
void ReceivePopup::onHidePopup() {
  BasePopup::onHidePopup();
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}

// ---------------------------------------------------------------- the bonus reward

void ReceiveBonus::Awake() {
  BasePopup::Awake();
  if (claimBtn) links_ += claimBtn->onClick.AddListener([this] { ClosePopup(); });
}

void ReceiveBonus::onShowPopup() {
  BasePopup::onShowPopup();
  AudioManager::Play("OpenChest");
  if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
}

// The reward is paid by the closing itself, so each call pays it again.
void ReceiveBonus::ClosePopup() {
  AudioManager::Play("OpenVali");
  for (EBoostItem b : {EBoostItem::BurnBosses, EBoostItem::DoorShield, EBoostItem::StunBosses, EBoostItem::X2WeaponsSpeed})
    GameData::AddBoostItemNumber(b, 2);
  GameRes::AddRes(RES_type::GEM, 100, "bonusReward");
  GameRes::AddRes(RES_type::ENERGY, 10, "bonusReward");
  // Comes after the boosters are added, so the bar shows the new numbers. There may be no match
  // screen, hence the test.
  if (UIInGame* ui = UIInGame::CheckInstance(); ui && ui->tutBoosterCtrl) ui->tutBoosterCtrl->UpdateBoosterUI();
  Hide(nullptr, false);
}

// ---------------------------------------------------------------- layout

void ReceivePopup::RegisterTemplate() {
  match_popups::RegisterTemplate<ReceivePopup>([](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* p = root.AddComponent<ReceivePopup>();
    p->isCache = true;
    // The closed chest.
    GameObject* closed = CreateImage("m_RecPopup", &root, {860, 900}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    p->m_RecPopup = closed->GetComponent<RectTransform>();
    Text* title = match_popups::Label("Title", closed, {780, 100}, {0, 360}, 60);
    match_popups::Localize(title, "BonusChest");
    title->alignment = TextAnchor::MiddleCenter;
    p->btnOpenChest = match_popups::PlainButton("btnOpenChest", closed, {360, 360}, {0, 60}, "chest_bonus");
    Text* tapHint = match_popups::Label("Hint", closed, {700, 80}, {0, -180}, 40);
    match_popups::Localize(tapHint, "TapToOpenChest");
    tapHint->alignment = TextAnchor::MiddleCenter;
    p->closeBtn = CreateButton("closeBtn", closed, {110, 110}, "X", "btn_close");
    p->closeBtn->GetComponent<RectTransform>()->setAnchoredPosition({380, 400});
    // The opened chest.
    GameObject* opened = CreateImage("m_RewardPopup", &root, {860, 1000}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    p->m_RewardPopup = opened->GetComponent<RectTransform>();
    Text* got = match_popups::Label("Title", opened, {780, 100}, {0, 410}, 60);
    match_popups::Localize(got, "YouGot");
    got->alignment = TextAnchor::MiddleCenter;
    GameObject* rows = CreateRect("layoutGroup", opened, {700, 200});
    p->layoutGroup = rows->GetComponent<RectTransform>();
    p->layoutGroup->setAnchoredPosition({0, 220});
    const char* icons[] = {"icon_gold", "icon_energy", "item_gun_1"};
    const char* names[] = {"rewardGold", "rewardEnergy", "rewardGun"};
    // Gives x = -230, 0 and 230. The order gold, energy, gun has to match the indices that
    // OpenChest fills.
    for (int i = 0; i < 3; ++i)
      p->itemReward.push_back(ItemReward::Build(rows, names[i], icons[i], {-230.0f + 230.0f * static_cast<float>(i), 0}));
    p->receiveBtn = CreateButton("receiveBtn", opened, {560, 130}, "Claim", "btn_green");
    p->receiveBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -20});
    match_popups::Localize(p->receiveBtn, "Claim");
    // Sits exactly on receiveBtn; InitPopup shows one of the two.
    p->receiveAdsBtn = CreateButton("receiveAdsBtn", opened, {560, 130}, "Claim by ad", "btn_green");
    p->receiveAdsBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -20});
    match_popups::Localize(p->receiveAdsBtn, "ClaimByAd");
    p->m_GemBtn = CreateButton("m_GemBtn", opened, {560, 130}, "", "btn_blue");
    p->m_GemBtn->GetComponent<RectTransform>()->setAnchoredPosition({0, -180});
    Text* price = match_popups::Label("price", p->m_GemBtn->gameObject(), {500, 110}, {0, 0}, 46);
    match_popups::Localize(price, "ClaimForGems", {std::to_string(ReceivePopup::kGemPrice)});
    button_look::LabelIcon(price, "icon_gem");
    price->alignment = TextAnchor::MiddleCenter;
    p->animText = price->gameObject()->AddComponent<Animator>();
    // The state name must stay the one GetRewardByGem plays when gems are short.
    p->animText->AddState("Action", 0.4f);
    p->btnLoseIt = CreateButton("btnLoseIt", opened, {400, 110}, "Lose it", "btn_red");
    p->btnLoseIt->GetComponent<RectTransform>()->setAnchoredPosition({0, -340});
    match_popups::Localize(p->btnLoseIt, "LoseIt");
    opened->SetActive(false);
  });
}
