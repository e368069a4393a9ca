/*
 * Offers three ways to refill a booster during a match: a rewarded ad, gems or a store pack.
 * ChangeBoosterType points the popup and its three buttons at one booster kind, and each button
 * then carries out its own grant and hides the popup. Ads and store requests answer later through
 * callbacks, which hold Refs because the popup or button may be gone by then. Showing and hiding
 * the popup also swap the ad formats and connect or drop the menu buttons' event. RegisterTemplate
 * builds the layout and sets the pointers that the other methods rely on.
 */
#include "screens/hud/IngameInappPopup.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/UIAnimation.h"
#include "gameplay/match/GameController.h"
#include "meta/shop/ShopData.h"
#include "meta/shop/ShopPanels.h"
#include "screens/hud/BoosterButtons.h"
#include "screens/hud/MatchPopups.h"
#include "screens/menu/PopupButtons.h"
#include "screens/menu/PopupNoti.h"
#include "sdk/ads/AdsManager.h"
#include "foundation/framework/ButtonLook.h"

using namespace engine;
using namespace engine::ui;
using engine::StoreResult;

namespace {

// The first booster row of that kind.
const BoostItem* RowOf(EBoostItem item) {
  PopupManager* pm = PopupManager::Existing();
  // Null also stands for a missing manager or table, so callers test the result before reading a
  // price.
  if (!pm || !pm->boostItemSO) return nullptr;
  for (const BoostItem& row : pm->boostItemSO->listBoostItem)
    if (row.boostItem == item) return &row;
  return nullptr;
}

// Shows the icon whose index equals the item's enum value and hides the rest, so the list has to
// be in EBoostItem order.
void ShowIcon(std::vector<GameObject*>& icons, EBoostItem item) {
  for (size_t i = 0; i < icons.size(); ++i) match_popups::SetShown(icons[i], static_cast<int>(i) == static_cast<int>(item));
}

// The isShowed test makes this harmless on a popup that is already closed, which can happen when
// an ad or a delay ends late.
void HidePopup(IngameInappPopup* popup) {
  if (popup && popup->isShowed) popup->Hide(nullptr, false);
}

}  // namespace

// ---------------------------------------------------------------- by ad

void BoosterAdsBtn::SetupBooster(EBoostItem item) {
  boostItem = item;
  ShowIcon(boosterIcon, item);
}

void BoosterAdsBtn::OnClick() {
  ButtonBase::OnClick();
  GetBooster();
}

void BoosterAdsBtn::GetBooster() {
  // Copied before the ad starts, because ChangeBoosterType may point this button at another kind
  // while the ad runs; the reward stays with the kind asked for.
  const EBoostItem item = boostItem;
  Ref<IngameInappPopup> owner(popup);
  AdsManager::ShowRewarded("ingame_bootster_" + booster_bar::LowerName(item), [item, owner](AdShowStatus status, bool earned) {
    // Both are required: the ad was shown properly and the reward was earned. An ad that was shown
    // but not earned gets the notice and no booster.
    if (status != AdShowStatus::ShowOk || !earned) {
      PopupNoti::ShowNotiRewardAdFailed(status, false);
      return;
    }
    // Granted before hiding, because onHidePopup raises the update event and its listeners should
    // find the new count. The grant doesn't depend on the popup still existing.
    GameData::AddBoostItemNumber(item, 1);
    HidePopup(owner.get());
  });
}

// ---------------------------------------------------------------- by gems

void BoosterPurchaseBtn::SetupBooster(EBoostItem item) {
  boostItem = item;
  ShowIcon(boosterIcon, item);
  if (const BoostItem* row = RowOf(item); row && priceText) priceText->setText(std::to_string(row->price));
}

void BoosterPurchaseBtn::OnClick() {
  ButtonBase::OnClick();
  GetBooster();
}

void BoosterPurchaseBtn::GetBooster() {
  // One tap buys one booster, at the price of the kind's first row (the one shown).
  const BoostItem* row = RowOf(boostItem);
  // A balance equal to the price is enough: at a price of 50, 50 gems buy and 49 do nothing. A
  // kind without a row can't be bought.
  if (!row || GameRes::getRes(RES_type::GEM) < row->price) return;
  // The price is taken by adding a negative amount. Payment and grant both come before the event
  // and the hiding, so whoever reacts to those reads the final balances.
  GameRes::AddRes(RES_type::GEM, -row->price, "gem_booster_ingame");
  GameData::AddBoostItemNumber(boostItem, 1);
  // This is the button class's own event, without an argument. The popup has a separate one of the
  // same name that carries the kind, raised when it hides.
  if (UpdateBoosterUI.HasSubscribers()) UpdateBoosterUI.Raise();
  HidePopup(popup);
}

// ---------------------------------------------------------------- by pack

void BuyInappBoosterBtn::Start() { _button = GetComponent<Button>(); }

void BuyInappBoosterBtn::SetupBooster(EBoostItem item) {
  boostItem = item;
  ShowIcon(boosterIcon, item);
  // The pack's boosters and its price, as the store sells it.
  const PackConfig* pack = ShopData::Get().Pack(PackOf(item));
  // Adds up the quantities of the item entries and ignores other payouts: items of 2 and 3 read
  // "x5". A sum of 0, or no pack, leaves the label empty.
  int count = 0;
  if (pack)
    for (const PackPayout& e : pack->entries) count += e.kind == PackPayout::Item ? e.quantity : 0;
  if (numText) numText->setText(count > 0 ? fmt::format("x{}", count) : std::string());
  if (priceText) priceText->setText(pack ? pack->price : std::string());
}

void BuyInappBoosterBtn::OnClick() {
  ButtonBase::OnClick();
  GetBooster();
}

// The pack numbers don't follow the enum's order, so each kind is mapped by hand. A value outside
// the four gives None, which GetBooster refuses.
EPurchase BuyInappBoosterBtn::PackOf(EBoostItem item) {
  switch (item) {
    case EBoostItem::BurnBosses: return EPurchase::Booster2;
    case EBoostItem::X2WeaponsSpeed: return EPurchase::Booster4;
    case EBoostItem::StunBosses: return EPurchase::Booster3;
    case EBoostItem::DoorShield: return EPurchase::Booster1;
  }
  return EPurchase::None;
}

void BuyInappBoosterBtn::GetBooster() {
  const EPurchase pack = PackOf(boostItem);
  // SetupBooster or a tap may come before Start has looked the button up, so it is fetched here if
  // still null.
  if (!_button) _button = GetComponent<Button>();
  if (pack == EPurchase::None || !_button || !_button->interactable()) return;
  // The disabled button doubles as the lock of a pending purchase: a second call returns at the
  // interactable test above until the store has answered.
  _button->setInteractable(false);
  Ref<BuyInappBoosterBtn> self(this);
  // A grant pays the pack through the reward queue; a refusal shows its notice.
  LoadingPanel::Request(pack, 1, [self](StoreResult result) {
    if (!self) return;
    // Unlocked on any result, so a refused purchase can be tried again.
    if (self->_button) self->_button->setInteractable(true);
    // The coroutine is started only on an active button, as the popup may have been closed while
    // the store was answering.
    if (result == StoreResult::Granted && self->isActiveAndEnabled()) self->StartCoroutine(self->HideAfterGrant());
  });
}

// Waits one second after the grant, then raises the button's event and hides the popup.
Task BuyInappBoosterBtn::HideAfterGrant() {
  co_await WaitSeconds(1);
  if (UpdateBoosterUI.HasSubscribers()) UpdateBoosterUI.Raise();
  HidePopup(popup);
}

// ---------------------------------------------------------------- the popup

void IngameInappPopup::Awake() {
  BasePopup::Awake();
  if (buyInappBoosterBtn) buyInappBoosterBtn->Initialize();
  if (boosterAdsBtn) boosterAdsBtn->Initialize();
  if (boosterPurchaseBtn) boosterPurchaseBtn->Initialize();
  if (closePopupBtn) closePopupBtn->Initialize();
}

void IngameInappPopup::ChangeBoosterType(EBoostItem item) {
  // Stored before the row lookup, since onHidePopup reports this kind even when no row was found.
  boostItem = item;
  if (buyInappBoosterBtn) buyInappBoosterBtn->SetupBooster(item);
  if (boosterAdsBtn) boosterAdsBtn->SetupBooster(item);
  if (boosterPurchaseBtn) boosterPurchaseBtn->SetupBooster(item);
  const BoostItem* row = RowOf(item);
  // Without a row the buttons have already switched kind, but the description, the guard and the
  // two gem panels stay as they were.
  if (!row) return;
  MutilLanguage::setTextWithoutTextMulti(desText, MutilLanguage::getStringWithKey(std::string(EnumName(item))));
  // The guard is opened here and not in onShowPopup, so it depends on a kind being chosen;
  // onHidePopup makes the closing call.
  if (auto* gc = GameController::Instance()) gc->OpenPopupGuard();
  // The same comparison as in BoosterPurchaseBtn::GetBooster, so the panel shown agrees with
  // whether a tap would buy.
  const bool enough = GameRes::getRes(RES_type::GEM) >= row->price;
  // Index 0 is the popup's frame and is left alone; 1 and 2 are alternatives, and one of them is
  // shown.
  if (inGameBoosterPanel.size() > 2) {
    match_popups::SetShown(inGameBoosterPanel[1], enough);
    match_popups::SetShown(inGameBoosterPanel[2], !enough);
  }
}

void IngameInappPopup::onShowPopup() {
  BasePopup::onShowPopup();
  if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
  // Connected at each show and dropped in onHidePopup. The popup is cached, so a connection left
  // in place would let menu buttons retarget it while hidden.
  menuButtons_ = ShowGetBoosterPopupBtn::OnClickBtn.Connect([this](EBoostItem item) { ChangeBoosterType(item); });
  // The banner gives way to the rectangle ad while the popup is open; onHidePopup swaps them back.
  AdsManager::HideBanner();
  AdsManager::ShowMRec("rect_booster");
}

void IngameInappPopup::onHidePopup() {
  BasePopup::onHidePopup();
  if (auto* gc = GameController::Instance()) gc->ClosePopupGuard();
  if (UpdateBoosterUI.HasSubscribers()) UpdateBoosterUI.Raise(boostItem);
  menuButtons_.Disconnect();
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}

void IngameInappPopup::RegisterTemplate() {
  match_popups::RegisterTemplate<IngameInappPopup>([](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* p = root.AddComponent<IngameInappPopup>();
    p->isCache = true;
    GameObject* panel = CreateImage("Panel", &root, {900, 1100}, "panel_popup", {0.2f, 0.22f, 0.32f, 1})->gameObject();
    // The frame has to be pushed first, so that the two gem panels added below land at indices 1
    // and 2, where ChangeBoosterType looks for them.
    p->inGameBoosterPanel.push_back(panel);
    p->desText = match_popups::Label("desText", panel, {800, 160}, {0, 300}, 42);
    p->desText->alignment = TextAnchor::MiddleCenter;
    // In EBoostItem order, because ShowIcon picks the icon by index.
    const std::vector<std::string> sprites = {"booster_burn", "booster_x2speed", "booster_stun", "booster_shield"};
    // Puts one icon per kind at the same spot; they overlap until SetupBooster leaves a single one
    // visible.
    auto icons = [&](GameObject* parent, Vec2 at) {
      std::vector<GameObject*> out;
      for (const auto& s : sprites) out.push_back(match_popups::Picture("boosterIcon", parent, {110, 110}, at, s)->gameObject());
      return out;
    };
    // Panel 1: the gems are enough; panel 2: they are not (the gem option shows greyed).
    GameObject* rich = CreateRect("inGameBoosterPanel1", panel, {860, 120});
    rich->GetComponent<RectTransform>()->setAnchoredPosition({0, 440});
    match_popups::Localize(match_popups::Label("Enough", rich, {800, 100}, {0, 0}, 40), "GetOneMore");
    GameObject* poor = CreateRect("inGameBoosterPanel2", panel, {860, 120});
    poor->GetComponent<RectTransform>()->setAnchoredPosition({0, 440});
    match_popups::Localize(match_popups::Label("NotEnough", poor, {800, 100}, {0, 0}, 40), "NotEnoughGems");
    p->inGameBoosterPanel.push_back(rich);
    p->inGameBoosterPanel.push_back(poor);

    Button* ad = CreateButton("boosterAdsBtn", panel, {700, 150}, "Watch an ad: +1", "btn_green");
    ad->GetComponent<RectTransform>()->setAnchoredPosition({0, 100});
    match_popups::Localize(ad, "WatchAdOne");
    p->boosterAdsBtn = ad->gameObject()->AddComponent<BoosterAdsBtn>();
    // Needed for closing after a grant: HidePopup does nothing with a null popup.
    p->boosterAdsBtn->popup = p;
    p->boosterAdsBtn->boosterIcon = icons(ad->gameObject(), {-290, 0});

    Button* gem = CreateButton("boosterPurchaseBtn", panel, {700, 150}, "", "btn_blue");
    gem->GetComponent<RectTransform>()->setAnchoredPosition({0, -90});
    p->boosterPurchaseBtn = gem->gameObject()->AddComponent<BoosterPurchaseBtn>();
    p->boosterPurchaseBtn->popup = p;
    p->boosterPurchaseBtn->boosterIcon = icons(gem->gameObject(), {-290, 0});
    p->boosterPurchaseBtn->priceText = match_popups::Label("priceText", gem->gameObject(), {300, 100}, {60, 0}, 48);
    button_look::LabelIcon(p->boosterPurchaseBtn->priceText, "icon_gem");

    Button* pack = CreateButton("buyInappBoosterBtn", panel, {700, 150}, "", "btn_ads");
    pack->GetComponent<RectTransform>()->setAnchoredPosition({0, -280});
    p->buyInappBoosterBtn = pack->gameObject()->AddComponent<BuyInappBoosterBtn>();
    p->buyInappBoosterBtn->popup = p;
    p->buyInappBoosterBtn->boosterIcon = icons(pack->gameObject(), {-290, 0});
    p->buyInappBoosterBtn->numText = match_popups::Label("numText", pack->gameObject(), {200, 100}, {-150, 0}, 44);
    // Blank until SetupBooster fills in the pack's count and price.
    p->buyInappBoosterBtn->numText->setText("");
    p->buyInappBoosterBtn->priceText = match_popups::Label("priceText", pack->gameObject(), {300, 100}, {150, 0}, 44);
    p->buyInappBoosterBtn->priceText->setText("");

    Button* close = CreateButton("closePopupBtn", panel, {110, 110}, "X", "btn_close");
    close->GetComponent<RectTransform>()->setAnchoredPosition({400, 500});
    p->closePopupBtn = close->gameObject()->AddComponent<ClosePopupBtn>();
    // The close button refers to its popup by enum value, unlike the three booster buttons, which
    // hold a pointer.
    p->closePopupBtn->popup = EPopup::GetBooster;
  });
}
