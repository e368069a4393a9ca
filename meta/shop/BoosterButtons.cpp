/*
 * Sells boosters one at a time for gems and keeps the related labels in step. Both purchase
 * buttons look up their kind with booster_rows::Row and pay through BuyOne, which charges, counts
 * the mission and adds the stock; the caller then rewrites its own stock label. The choose button
 * only displays, and opens a DesPanel for the description. Click listeners capture a Ref to their
 * component and test it before use.
 */
#include "meta/shop/BoosterButtons.h"

#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/PopupManager.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/NotEnoughGemPopup.h"

using namespace engine;

namespace booster_rows {
// The popup manager's table wins over the shared assets when both exist, and the first matching
// row wins if a kind is listed twice. The pointer leads into that table's own list, so callers
// read it and do not keep it.
const BoostItem* Row(EBoostItem kind) {
  PopupManager* pm = PopupManager::Existing();
  const BoostItemSO* so = pm && pm->boostItemSO ? pm->boostItemSO : DataManager::Assets().boostItemSO.get();
  if (so)
    for (const BoostItem& r : so->listBoostItem)
      if (r.boostItem == kind) return &r;
  Log::Warning("boosters: no row for {}", EnumName(kind));
  return nullptr;
}
}  // namespace booster_rows

namespace {
std::string Stock(EBoostItem kind) { return std::to_string(GameData::GetBoosterItemNumber(kind)); }

// Pays `price` gems for one booster; false (the panel shows the shortfall) when short.
bool BuyOne(EBoostItem kind, int price, NotEnoughGemPopup* panel, const std::string& reason) {
  // This check comes before the charge, so a short balance changes nothing. With a price of 30, a
  // purchase takes 30 gems, adds 30 to the UseGem mission and 1 to the stock.
  if (NotEnoughGemPopup::ShowIfShort(panel, price)) return false;
  GameRes::AddRes(RES_type::GEM, -price, reason);
  MenuHooks::Get().UpdateTopUI();
  GameData::AddMissionProgress(EMission::UseGem, price);
  GameData::AddBoostItemNumber(kind, 1);
  return true;
}
}  // namespace

void DesPanel::Initialize() {
  Ref<DesPanel> self(this);
  if (closeBtn) links_ += closeBtn->onClick.AddListener([self] { if (self) self->Close(); });
}

void DesPanel::Close() { gameObject()->SetActive(false); }

void ChooseItemButton::Initialize() {
  ButtonBase::Initialize();
  ChangeItemNumberText();
}

void ChooseItemButton::OnClick() {
  ButtonBase::OnClick();
  SetUpDesPanel();
}

void ChooseItemButton::SetUpDesPanel() {
  if (!desPanel) return;
  desPanel->gameObject()->SetActive(true);
  const Vec3 p = transform().position();
  // Placed two units above the button; x and z are the button's own.
  desPanel->transform().setPosition({p.x, p.y + 2, p.z});
  if (desPanel->desText) desPanel->desText->setText(popup_kit::Localized(EnumName(boostItem)));
}

void ChooseItemButton::ChangeItemNumberText() {
  if (itemNumberText) itemNumberText->setText(Stock(boostItem));
}

void ChooseItemButton::IsChose(bool isChose) {
  // The bool picks the sprite index. Only choosing rewrites the price; unchoosing leaves the old
  // text.
  if (image) image->setSprite(sprite[isChose ? 1 : 0]);
  if (isChose && priceText)
    if (const BoostItem* row = booster_rows::Row(boostItem)) priceText->setText(std::to_string(row->price));
}

void PurchaseBoosterButton::Start() {
  // The price is read once here and Purchase charges this copy, so the label and the charge agree.
  // Without a row the field keeps its preset value.
  if (const BoostItem* row = booster_rows::Row(boostItem)) price = row->price;
  if (priceText) priceText->setText(std::to_string(price));
  Ref<PurchaseBoosterButton> self(this);
  if (auto* b = GetComponent<ui::Button>()) links_ += b->onClick.AddListener([self] { if (self) self->Purchase(); });
}

void PurchaseBoosterButton::Purchase() {
  // A kind without a row has no price: nothing to buy.
  if (!booster_rows::Row(boostItem)) return;
  if (BuyOne(boostItem, price, notEnoughGemPopup, "sub_gem") && chooseItemBtn) chooseItemBtn->ChangeItemNumberText();
}

void PurchaseItemButton::Awake() { Initialize(); }

void PurchaseItemButton::OnEnable() {
  // Refreshed on each enable, since stock may have changed while the button was hidden.
  if (numTxt) numTxt->setText(Stock(choseBoostItem));
  if (desTxt) desTxt->setText(popup_kit::Localized(EnumName(choseBoostItem)));
}

void PurchaseItemButton::OnClick() {
  ButtonBase::OnClick();
  PurchaseItem();
}

void PurchaseItemButton::PurchaseItem() {
  const BoostItem* row = booster_rows::Row(choseBoostItem);
  if (!row) return;
  if (BuyOne(choseBoostItem, row->price, notEnoughGemPopup, "gem_buy_booster_main") && numTxt)
    numTxt->setText(Stock(choseBoostItem));
}

void ShowBoosterButton::Start() {
  Ref<ShowBoosterButton> self(this);
  if (showButton) links_ += showButton->onClick.AddListener([self] { if (self) self->ShowBooster(); });
}

void ShowBoosterButton::ShowBooster() {
  // isShow still holds the state before the click: false plays "booster" and becomes true, and the
  // next click plays "booster_hide".
  if (anim) anim->Play(isShow ? "booster_hide" : "booster");
  isShow = !isShow;
}
