/*
 * Runs the shop's buying screens: panels fill themselves from ShopData, and a tap on buy goes
 * through LoadingPanel, which puts the wait overlay around a PurchaseService request. On a grant
 * the panel records what was taken and raises InappPanelBase::onPackGranted, on which the
 * initialized panels of both kinds check again whether they are still for sale. The popups call
 * Initialize on their panels when created, since that is what connects the buy buttons. Callbacks
 * hold a Ref to their owner and test it, because the owner may be gone when a store answer or a
 * timer arrives.
 */
#include "meta/shop/ShopPanels.h"

#include "foundation/framework/ButtonLook.h"

#include <fmt/format.h>

#include <array>

#include "engine/core/task.h"
#include "engine/core/templates.h"
#include "engine/ui/rect_transform.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/PurchaseService.h"
#include "meta/shop/ReceivePanel.h"
#include "meta/shop/ShowPopCtr.h"
#include "sdk/config/DataSdkManager.h"
#include "meta/shop/ShopHooks.h"

using namespace engine;
using engine::StoreResult;

namespace {
// Scales the first child rather than the popup's own transform, so the popup's other children are
// left out of the animation.
void PopIn(BasePopup& p) {
  if (p.transform().childCount() > 0) UIAnimation::ScaleAnim(*p.transform().GetChild(0));
}
// The caller keeps the returned connection in its links_. A missing button gives an empty
// connection, so popups can pass optional buttons unchecked.
[[nodiscard]] Connection CloseBy(BasePopup& p, ui::Button* b) {
  if (!b) return {};
  Ref<BasePopup> self(&p);
  return b->onClick.AddListener([self] {
    if (!self) return;
    self->OnCloseClick();
    AudioManager::Play("ClickSound");
  });
}
}  // namespace

// ---------------------------------------------------------------- payout rows

void ItemPayoutData::Initialize(EPayoutData payout, int value) {
  if (txtReward) txtReward->setText(fmt::format("X{}", value));
  SetIcon(payout);
}

// The gem and ticket cases change the transform from its current value, so a row should get its
// icon once, as Initialize does on a fresh copy: a second gem call would mirror the picture back.
void ItemPayoutData::SetIcon(EPayoutData payout) {
  if (!imgReward) return;
  Transform& t = imgReward->transform();
  switch (payout) {
    case EPayoutData::Gem: {
      imgReward->setSprite(gemIcon);
      // A half turn about the vertical axis: the picture mirrored.
      Vec3 s = t.localScale();
      t.setLocalScale({-s.x, s.y, s.z});
      break;
    }
    case EPayoutData::Ticket:
      imgReward->setSprite(ticketIcon);
      // Relative to the template's own angle: 0 becomes 40, 10 becomes 50.
      t.setLocalRotation(t.localRotation() + 40);
      break;
    case EPayoutData::Key: imgReward->setSprite(keyIcon); break;
    case EPayoutData::Booster: imgReward->setSprite(boosterIcon); break;
    case EPayoutData::RemoveAds: imgReward->setSprite(removeAdsIcon); break;
    // A pack of one booster shows that booster, not the row's gem.
    case EPayoutData::BoosterProtect:
    case EPayoutData::BoosterFire:
    case EPayoutData::BoosterStun:
    case EPayoutData::BoosterSpeed: imgReward->setSprite("icon_" + EPurchaseExtensions::ToPayoutText(payout)); break;
    default: break;
  }
}

// ---------------------------------------------------------------- store packs

void PurchasePanelBase::Initialize() {
  // The guard keeps a repeated call from doubling the click listener and the rows. It is set only
  // after the pack is found, so a call that finds no pack leaves the panel open to a later try.
  if (initialized_) return;
  const PackConfig* pack = ShopData::Get().Pack(skuId);
  if (!pack) return;
  initialized_ = true;
  Ref<PurchasePanelBase> self(this);
  if (buyBtn) links_ += buyBtn->onClick.AddListener([self] { if (self) self->OnClickBuy(); });
  // The event belongs to the offer panels but is raised by both kinds, so a starter pack bought in
  // one place is also shown as owned in the other.
  granted_ = InappPanelBase::onPackGranted.Connect([self] { if (self) self->RefreshOwned(); });
  if (!isGemPack && titleText) titleText->setText(pack->title);
  for (const PackPayout& e : pack->entries) {
    EPayoutData kind = EPayoutData::None;
    if (e.kind == PackPayout::HardCurrency) kind = EPayoutData::Gem;
    else if (e.kind == PackPayout::AdRemoval) kind = EPayoutData::RemoveAds;
    else if (e.kind == PackPayout::Item) kind = EPurchaseExtensions::ToEPayout(e.data);
    // Soft currency and "Other" entries have no icon of their own and get no row.
    if (kind == EPayoutData::None) continue;
    // A gem pack carries its amount in the title instead of a row: 500 gems read "X500". The loop
    // then stops, so entries listed after the gems are not shown.
    if (kind == EPayoutData::Gem && isGemPack) {
      if (titleText) {
        titleText->setText(fmt::format("X{}", e.quantity));
        // What the number counts.
        button_look::LabelIcon(titleText, "icon_gem");
      }
      break;
    }
    if (payoutItemPrefab.empty() || !payoutPanel) continue;
    GameObject* row = Templates::Instantiate(payoutItemPrefab, payoutPanel);
    if (auto* item = row ? row->GetComponent<ItemPayoutData>() : nullptr) item->Initialize(kind, e.quantity);
  }
}

void PurchasePanelBase::Start() {
  const ShopData& d = ShopData::Get();
  const PackConfig* pack = d.Pack(skuId);
  if (priceText && pack) priceText->setText(pack->price);
  if (originalPriceText) {
    const PackConfig* old = skuOldPriceId == EPurchase::None ? nullptr : d.Pack(skuOldPriceId);
    // The old price is hidden both when none is set and when its pack is not in the table.
    originalPriceText->gameObject()->SetActive(old != nullptr);
    if (old) originalPriceText->setText(old->price);
  }
  if (privacyButton) privacyButton->SetActive(false);
  if (termButton) termButton->SetActive(false);
  // Comes after the price is set, because for an owned pack it replaces that price with the owned
  // text.
  RefreshOwned();
}

void PurchasePanelBase::OnEnable() { RefreshOwned(); }

// Finds the offer whose storeKey is this pack's key. The empty-key test matters: None has the key
// "", and offers with contents of their own have an empty storeKey, so without it None would match
// the first of them.
std::string PurchasePanelBase::OfferKey() const {
  const std::string key = ShopData::Key(skuId);
  for (const PackConfig& o : ShopData::Get().offers)
    if (!key.empty() && o.storeKey == key) return o.key;
  return "";
}

// Only a pack that is also an offer can be owned. Others, such as gem packs without an offer,
// return here and stay for sale, keeping the price Start gave them.
void PurchasePanelBase::RefreshOwned() {
  const std::string offer = OfferKey();
  if (offer.empty()) return;
  const bool owned = ShopData::OfferOwned(offer);
  if (buyBtn) buyBtn->setInteractable(!owned && !requesting_);
  const PackConfig* pack = ShopData::Get().Pack(skuId);
  if (priceText) priceText->setText(owned ? popup_kit::Localized("shop_owned") : pack ? pack->price : "");
}

void PurchasePanelBase::OnClickBuy() {
  if (requesting_) return;
  // Asked again at the tap, since the pack may have been taken since the button was last
  // refreshed.
  if (const std::string offer = OfferKey(); !offer.empty() && ShopData::OfferOwned(offer)) {
    ShopHooks::Get().ShowNotice(popup_kit::Localized("shop_already_owned"));
    RefreshOwned();
    return;
  }
  AudioManager::Play("ui_purchase");
  if (buyBtn) buyBtn->setInteractable(false);
  // Besides blocking a second tap, this keeps RefreshOwned from enabling the button if another
  // panel's grant arrives during the wait.
  requesting_ = true;
  Ref<PurchasePanelBase> self(this);
  LoadingPanel::Request(skuId, 1, [self](StoreResult result) {
    if (!self) return;
    // Cleared before the event below is raised, because RefreshOwned reads it. On a refusal the
    // button simply becomes usable again.
    self->requesting_ = false;
    if (self->buyBtn) self->buyBtn->setInteractable(true);
    if (result != StoreResult::Granted) return;
    // The starter pack bought from its popup is the rotation's starter offer taken.
    if (const std::string offer = self->OfferKey(); !offer.empty()) {
      // With no rotation running, the else branch stores the taken mark itself; setBuy uses only
      // the skuid, so the other fields are fillers.
      if (ShowPopCtr* rotation = ShowPopCtr::Current()) rotation->packTaken(offer);
      else PackPopup{"", 0, offer, false}.setBuy();
      InappPanelBase::onPackGranted.Raise();
    }
  });
}

// ---------------------------------------------------------------- wait overlay

void LoadingPanel::Update() {
  // Time is added at the end, so a step comes on the first frame after more than 0.4 s has
  // gathered. A full round of the four texts takes a little over 1.6 s.
  if (_timeUpdate > 0.4f) {
    static const std::array<std::string, 4> kDots = {"", ".", "..", "..."};
    if (loadingText) loadingText->setText(kDots[static_cast<size_t>(_curDots)]);
    _timeUpdate = 0;
    _curDots = (_curDots + 1) % 4;
  }
  _timeUpdate += Time::deltaTime();
}

void LoadingPanel::Initialize() {
  _curDots = 0;
  // Drops a timer left from an earlier timed opening, which would otherwise hide the overlay in
  // the middle of a new wait.
  autoClose_.Kill();
}

void LoadingPanel::Initialize(float duration) {
  // The plain version goes first, as it kills the previous timer; called after the next line it
  // would kill the new one.
  Initialize();
  Ref<LoadingPanel> self(this);
  autoClose_ = Tweens::DelayedCall(duration, [self] { if (self) self->Hide(); });
}

void LoadingPanel::Open() {
  PopupManager* pm = PopupManager::Instance();
  if (!pm) return;
  // Set before showPopup, so the flag is already in force when the overlay is shown.
  pm->isShowOverPop = true;
  if (LoadingPanel* p = pm->showPopup<LoadingPanel>()) p->Initialize();
}

void LoadingPanel::Close() {
  if (PopupManager* pm = PopupManager::Existing()) pm->hidePopup<LoadingPanel>();
}

namespace {

// The overlay shows over the open popups only while it waits.
std::function<void(StoreResult)> UnderOverlay(std::function<void(StoreResult)> onDone) {
  PopupManager* pm = PopupManager::Instance();
  // Must be read before Open(), which sets the flag to true. If it was false, it is true during
  // the wait and goes back to false with the answer.
  const bool overPop = pm && pm->isShowOverPop;
  LoadingPanel::Open();
  return [overPop, onDone = std::move(onDone)](StoreResult result) {
    LoadingPanel::Close();
    // Restored before onDone, so whatever the callback opens meets the flag as it was before the
    // request.
    if (PopupManager* m = PopupManager::Existing()) m->isShowOverPop = overPop;
    if (onDone) onDone(result);
  };
}

}  // namespace

void LoadingPanel::Request(EPurchase sku, int quantity, std::function<void(StoreResult)> onDone) {
  // The wrapper is built as an argument, so the overlay is open before the request starts, and
  // even an answer given at once finds it there to close.
  PurchaseService::Request(sku, quantity, UnderOverlay(std::move(onDone)));
}

void LoadingPanel::RequestOffer(const std::string& skuId, std::function<void(StoreResult)> onDone) {
  PurchaseService::RequestOffer(skuId, UnderOverlay(std::move(onDone)));
}

// ---------------------------------------------------------------- offer packs

void InappPanelBase::Initialize() {
  // Does not look the offer up, unlike the store panel: skuId is read at each tap and refresh, so
  // SkinPack::setData can change the pack after the button is connected.
  if (initialized_) return;
  initialized_ = true;
  Ref<InappPanelBase> self(this);
  if (buyBtn) links_ += buyBtn->onClick.AddListener([self] { if (self) self->OnClickBuy(); });
  granted_ = onPackGranted.Connect([self] { if (self) self->RefreshOwned(); });
}

void InappPanelBase::OnEnable() {
  SetDisplay();
  RefreshOwned();
}

void InappPanelBase::RefreshOwned() {
  const bool owned = ShopData::OfferOwned(skuId);
  if (buyBtn) buyBtn->setInteractable(!owned && !requesting_);
  const PackConfig* offer = ShopData::Get().Offer(skuId);
  if (priceText) priceText->setText(owned ? popup_kit::Localized("shop_owned") : offer ? offer->price : "");
}

void InappPanelBase::OnClickBuy() {
  if (requesting_) return;
  if (ShopData::OfferOwned(skuId)) {
    ShopHooks::Get().ShowNotice(popup_kit::Localized("shop_already_owned"));
    RefreshOwned();
    return;
  }
  AudioManager::Play("ClickSound");
  // A pack paid with money: its effect waits for the store's grant.
  requesting_ = true;
  if (buyBtn) buyBtn->setInteractable(false);
  Ref<InappPanelBase> self(this);
  // A grant runs in a fixed order: Apply stores the support level or unlocks the skin,
  // ShowReceivePanel reports the pack as taken, and the event comes last, so that panels checking
  // ownership see the new state.
  LoadingPanel::RequestOffer(skuId, [self](StoreResult result) {
    if (self) {
      self->requesting_ = false;
      if (self->buyBtn) self->buyBtn->setInteractable(true);
    }
    if (result != StoreResult::Granted || !self) return;
    self->Apply();
    self->ShowReceivePanel();
    self->AddGift();
    onPackGranted.Raise();
  });
}

// Holds only the effects tied to a key; it adds no currency. In the rotation loop, starter rows
// and index 0 are passed over, so a row with index 3 unlocks skin 3 and a row with index 0 unlocks
// nothing.
void InappPanelBase::Apply() {
  if (skuId == "starter_pack") {
    if (PopupManager* pm = PopupManager::Existing()) pm->hidePopup<StarterPackPopup>();
  } else if (skuId == "support_vip_pack") {
    // Written without a check, so VIP bought after the plain pack turns the saved 2 into 1.
    PlayerPrefs::SetInt("mem_buy_suport", 1);
  } else if (skuId == "support_pack") {
    // The bonus only rises: the plain pack never replaces the VIP one (1).
    if (PlayerPrefs::GetInt("mem_buy_suport", 0) != 1) PlayerPrefs::SetInt("mem_buy_suport", 2);
  }
  // A skin pack of the rotation gives its skin.
  for (const PackPopup& p : ShopData::Get().rotation)
    if (p.skuid == skuId && !p.isStarter && p.index > 0)
      GameData::SetCurrentSkinUnlockState(static_cast<ESkinType>(p.index), true);
}

// Passes the pack to the current rotation's packTaken; with no rotation running, nothing happens
// here.
void InappPanelBase::ShowReceivePanel() {
  if (ShowPopCtr* rotation = ShowPopCtr::Current()) rotation->packTaken(skuId);
}

void InappPanelBase::AddGift() {
  AudioManager::Play("ClickSound");
  MenuHooks::Get().UpdateTopUI();
}

// Replaces the base OnEnable instead of calling it; the delayed SetDisplay ends with RefreshOwned,
// so ownership is still checked. Killing the old timer leaves one pending refresh after a quick
// hide and show.
void InappPanelSkinPack::OnEnable() {
  delayed_.Kill();
  Ref<InappPanelSkinPack> self(this);
  delayed_ = Tweens::DelayedCall(0.05f, [self] { if (self) self->SetDisplay(); });
}

// Gathers the view from two places: the picture from the rotation row, the title from the offer. A
// key missing from either leaves that part as it was.
void InappPanelSkinPack::SetDisplay() {
  for (const PackPopup& p : ShopData::Get().rotation)
    if (p.skuid == skuId) SetSkinPreview(p.index);
  if (const PackConfig* offer = ShopData::Get().Offer(skuId); offer && titleText) titleText->setText(offer->title);
  RefreshOwned();
}

void InappPanelSkinPack::SetSkinPreview(int skinType) { ShowSkinPicture(skin, skinType); }

// ---------------------------------------------------------------- shop tab

void GemShopPopup::Awake() {
  for (PurchasePanelBase* p : inappPanels) p->Initialize();
}

void GemShopPopup::OnEnable() {
  UIAnimation::ScaleAnim(transform());
  StartCoroutine(UpdatePackActive());
}

void GemShopPopup::OnDisable() {
  // Switches the panels off so that the next opening can bring them in one by one again.
  for (PurchasePanelBase* p : inappPanels) p->gameObject()->SetActive(false);
}

void GemShopPopup::ScrollToGem() {
  if (!content) return;
  // 1500 is a fixed offset tied to the layout of content; moving or adding packs above the gems
  // means adjusting it in both branches.
  if (auto* rt = content->GetComponent<ui::RectTransform>()) rt->setAnchoredPosition({0, 1500});
  else content->transform().setLocalPosition({0, 1500, 0});
}

Task GemShopPopup::UpdatePackActive() {
  for (PurchasePanelBase* p : inappPanels) {
    // Packs matched here stay hidden once ads are removed; the rest are shown regardless.
    const bool adPack = p->skuId == EPurchase::RemoveAds || static_cast<int32_t>(p->skuId) == 4;
    p->gameObject()->SetActive(!adPack || !DataSdkManager::IsRemoveAd());
    // Activates one panel per frame, which spreads the cost of their OnEnable: eight panels take
    // eight frames.
    co_await NextFrame();
  }
}

// ---------------------------------------------------------------- popups

void GemPopup::onCreatePopup() {
  if (starterPack) starterPack->Initialize();
}
void GemPopup::onShowPopup() { PopIn(*this); }

void BestSeller::onCreatePopup() {
  for (InappPanelBase* p : inappPanels) p->Initialize();
  links_ += CloseBy(*this, closeBtn);
}
void BestSeller::onShowPopup() { PopIn(*this); }

void StarterPackPopup::onCreatePopup() {
  if (starterPack) starterPack->Initialize();
  links_ += CloseBy(*this, closeBtn);
}
void StarterPackPopup::onShowPopup() { PopIn(*this); }

void NoAdsPopup::onCreatePopup() {
  links_ += CloseBy(*this, closeNoAdsPopup);
  for (PurchasePanelBase* p : noAdsList) p->Initialize();
}
void NoAdsPopup::onShowPopup() { PopIn(*this); }

void SupportPack::onCreatePopup() {
  for (InappPanelBase* p : inappPanels) p->Initialize();
  // Both buttons only close the popup; buying goes through the panels' own buttons.
  links_ += CloseBy(*this, claimBtn);
  links_ += CloseBy(*this, closeBtn);
}
void SupportPack::onShowPopup() { PopIn(*this); }
void SupportPack::onHidePopup() {
  // Sits in the hide callback rather than in a button's listener, so it does not depend on which
  // button closed the popup.
  ShopHooks::Get().SupportPackHidden();
}

void SkinPack::onCreatePopup() {
  if (skinPack) skinPack->Initialize();
  links_ += CloseBy(*this, closeBtn);
}
void SkinPack::onShowPopup() { PopIn(*this); }

void SkinPack::Update() {
  if (isShowTime && timeChange)
    if (ShowPopCtr* r = ShowPopCtr::Current(); r && timeChange->text() != r->txtPackShow)
      timeChange->setText(r->txtPackShow);
}

void SkinPack::setData(const PackPopup& pop) {
  popShow = pop;
  ShowPopCtr* r = ShowPopCtr::Current();
  // The time is left out only for the starter pack during the first login days, while
  // "cf_show_pack" is 0 and a rotation exists. Starter on day 2 gives false, on day 4 true; a skin
  // pack gives true on either day.
  isShowTime = !(PlayerPrefs::GetInt("cf_show_pack", 0) == 0 && pop.isStarter && r && r->loginDay <= 3);
  if (pop.isStarter) return;
  if (skinPack) {
    // The key must change before SetDisplay, which looks up the picture, title and price by it.
    skinPack->skuId = pop.skuid;
    // The title, the preview and the buy follow the pack shown.
    skinPack->SetDisplay();
  }
  ShopHooks::Get().SetMenuPreview(pop.index);
}

// ---------------------------------------------------------------- small ones

void OtherBuyItems::OnEnable() {
  // The list starts folded at each enable, whatever its state when it was hidden. The listener is
  // connected here and dropped in OnDisable, so the two must stay paired.
  Collapse();
  Ref<OtherBuyItems> self(this);
  if (arrow) click_ = arrow->onClick.AddListener([self] { if (self) self->Toggle(); });
}

void OtherBuyItems::OnDisable() { click_.Disconnect(); }

void OtherBuyItems::Toggle() {
  if (isShow) Collapse();
  else Expand();
}

void OtherBuyItems::Collapse() {
  isShow = false;
  if (arrow) arrow->transform().setLocalRotation(0);
  // Switches the children, not anim itself, which stays active as their holder.
  if (anim)
    for (int i = 0; i < anim->childCount(); ++i) anim->child(i)->SetActive(false);
}

void OtherBuyItems::Expand() {
  isShow = true;
  if (arrow) arrow->transform().setLocalRotation(180);
  if (anim)
    for (int i = 0; i < anim->childCount(); ++i) anim->child(i)->SetActive(true);
}

void InAppID::ChangeText(const std::string& gem, const std::string& ticket, const std::string& booster,
                         const std::string& energy) {
  // Pairs each label with a pointer to its text, which avoids copying the strings. Missing labels
  // are skipped, and "5" is shown as "x5".
  for (auto [t, s] : {std::pair{gemText, &gem}, std::pair{ticketText, &ticket}, std::pair{boosterText, &booster},
                      std::pair{energyText, &energy}})
    if (t) t->setText("x" + *s);
}
