/*
 * Runs the popup that offers the selected item for an upgrade paid in coins and energy, an upgrade
 * paid with a rewarded ad, or a sale. ShowInfo picks which of the two panels and buttons fit the
 * item and stores its prices; the button handlers then pass the choice to GameController, which
 * acts on its own current selection. Hiding the popup clears that selection, so a handler has to
 * act before it calls Hide. Between Awake and OnDestroy the popup listens to
 * GameController::CheckEnableBtn, which turns the upgrade button on or off as the totals change.
 */
#include "foundation/data/AudioManager.h"
#include "screens/hud/UpgradeItemsPopup.h"

#include <fmt/format.h>

#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "gameplay/building/BaseItem.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "screens/hud/MatchPopups.h"
#include "foundation/data/MutilLanguage.h"
#include "screens/hud/MatchScreens.h"
#include "sdk/ads/AdsManager.h"

using namespace engine;
using namespace engine::ui;
using match_popups::SetPlain;
using match_popups::SetShown;

namespace {

// ---------------------------------------------------------------- layout

// A price row of the upgrade button: its icon and its number.
Text* CostRow(const std::string& name, GameObject* button, Vec2 at, const std::string& sprite) {
  using namespace match_popups;
  // Only the number label is returned; ShowCostRows reaches the row through the label's parent, so
  // the label must stay a direct child of it.
  GameObject* row = CreateRect(name, button, {200, 50});
  row->GetComponent<RectTransform>()->setAnchoredPosition(at);
  Picture("Icon", row, {44, 44}, {-50, 0}, sprite);
  return Label("Value", row, {130, 50}, {30, 0}, 34);
}

void BuildLayout(GameObject& root) {
  using namespace match_popups;
  root.AddComponent<RectTransform>()->Stretch();
  auto* popup = root.AddComponent<UpgradeItemsPopup>();
  popup->isCache = true;
  // Created before the panel so that it lies behind it; created later it would cover the panel's
  // own buttons.
  popup->m_CloseBtn2 = OutsideButton(&root);
  Image* panelImg = CreateImage("Panel", &root, {900, 1100}, "panel_popup");
  popup->m_RecPopup = panelImg->GetComponent<RectTransform>();
  popup->m_RecPopup->setAnchoredPosition({0, -250});
  GameObject* panel = panelImg->gameObject();
  popup->m_CloseBtn = PlainButton("Close", panel, {100, 100}, {410, 500}, "btn_close");
  Label("X", popup->m_CloseBtn->gameObject(), {100, 100}, {0, 0}, 48)->setText("X");

  Image* first = CreateImage("Panel1", panel, {820, 440}, "panel_item");
  // Centred at 230 with height 440, this panel spans 10 to 450, and the second, at -250, spans
  // -470 to -30. That leaves a gap of 40 between them.
  first->GetComponent<RectTransform>()->setAnchoredPosition({0, 230});
  popup->m_Panel1 = first->gameObject();
  popup->m_Icon1 = Picture("Icon", popup->m_Panel1, {200, 200}, {-280, 60}, "");
  popup->m_Name_1 = Label("Name", popup->m_Panel1, {540, 60}, {110, 160}, 40);
  popup->m_Des1 = Label("Des", popup->m_Panel1, {540, 150}, {110, 50}, 28);
  popup->m_UpgradeBtn = PlainButton("UpgradeBtn", popup->m_Panel1, {460, 130}, {0, -130}, "btn_green");
  GameObject* up = popup->m_UpgradeBtn->gameObject();
  KeyedLabel("Label", up, {210, 60}, {-115, 0}, 36, "Upgrade");
  popup->m_PriceBuyTxt = CostRow("Gold", up, {110, 25}, "icon_gold");
  popup->m_EnergyBuyTxt = CostRow("Energy", up, {110, -25}, "icon_energy");

  Image* second = CreateImage("Panel2", panel, {820, 440}, "panel_item");
  second->GetComponent<RectTransform>()->setAnchoredPosition({0, -250});
  popup->m_Panel2 = second->gameObject();
  popup->m_Icon2 = Picture("Icon", popup->m_Panel2, {200, 200}, {-280, 60}, "");
  // Shares its place with m_Icon2, as the sell button does with the ad button below, so one of
  // each pair must be hidden whenever the second panel is shown.
  popup->m_RemoveIcon = Picture("RemoveIcon", popup->m_Panel2, {200, 200}, {-280, 60}, "icon_remove");
  popup->m_Name_2 = Label("Name", popup->m_Panel2, {540, 60}, {110, 160}, 40);
  popup->m_Des2 = Label("Des", popup->m_Panel2, {540, 150}, {110, 50}, 28);
  popup->m_UpgradeBtnAds = PlainButton("AdsBtn", popup->m_Panel2, {460, 130}, {0, -130}, "btn_ads");
  popup->m_AdsBtn = popup->m_UpgradeBtnAds->gameObject();
  Picture("AdIcon", popup->m_AdsBtn, {60, 60}, {-160, 0}, "icon_ads");
  KeyedLabel("Label", popup->m_AdsBtn, {300, 60}, {40, 0}, 36, "Upgrade");
  popup->m_RemoveBtn = PlainButton("SellBtn", popup->m_Panel2, {460, 130}, {0, -130}, "btn_red");
  popup->m_SellBtn = popup->m_RemoveBtn->gameObject();
  KeyedLabel("Label", popup->m_SellBtn, {200, 60}, {-110, 0}, 36, "Sell");
  Picture("GoldIcon", popup->m_SellBtn, {44, 44}, {40, 0}, "icon_gold");
  popup->m_PriceRemove = Label("Refund", popup->m_SellBtn, {140, 60}, {130, 0}, 36);

  // Last, so it is drawn over the panels; its fingertip (top middle) on the upgrade button.
  Image* hand = Picture("HandTut", panel, {120, 150}, {60, 100}, "hand_tut");
  // The position now refers to a point near the top of the picture. Its y of 100 is the upgrade
  // button's centre: the first panel's 230 plus the button's offset of -130.
  hand->GetComponent<RectTransform>()->setPivot({0.5f, 0.9f});
  popup->handTut = hand->gameObject();
  popup->handTut->SetActive(false);
}

void RegisterUpgradeTemplate() { match_popups::RegisterTemplate<UpgradeItemsPopup>(BuildLayout); }

// Null while there is no GameController; callers then use an empty sprite name and a maximum level
// of 0.
const DataItemSO* Items() {
  auto* gc = GameController::Instance();
  return gc ? gc->dataItem.get() : nullptr;
}

}  // namespace

// The template is registered before the instance is requested. The result can be null, and callers
// check for it.
UpgradeItemsPopup* UpgradeItemsPopup::Get() {
  RegisterUpgradeTemplate();
  PopupManager* pm = match_popups::Manager();
  return match_popups::Instance<UpgradeItemsPopup>(pm);
}

void UpgradeItemsPopup::ShowTutHand() {
  if (UpgradeItemsPopup* p = Get()) SetShown(p->handTut, true);
}

// Unlike ShowTutHand, this also sets isShowTutOther, which stops ShowInfo from deciding the hand
// by the "check_done_tut" record. The flag lasts until the popup hides.
void UpgradeItemsPopup::ShowHintHand() {
  UpgradeItemsPopup* p = Get();
  if (!p) return;
  SetShown(p->handTut, true);
  p->isShowTutOther = true;
}

void UpgradeItemsPopup::HideIfShown() {
  // Only an open menu: a closed one would still release the selection and the tap
  // block, which the build menu may be holding.
  PopupManager* pm = PopupManager::Existing();
  UpgradeItemsPopup* p = pm ? pm->Resident<UpgradeItemsPopup>() : nullptr;
  if (p && p->isShowed) pm->hidePopup<UpgradeItemsPopup>();
}

void UpgradeItemsPopup::Awake() {
  BasePopup::Awake();
  if (m_UpgradeBtn) links_ += m_UpgradeBtn->onClick.AddListener([this] { Upgrade(); });
  if (m_UpgradeBtnAds) links_ += m_UpgradeBtnAds->onClick.AddListener([this] { UpgradeAds(); });
  if (m_RemoveBtn) links_ += m_RemoveBtn->onClick.AddListener([this] { RemoveObj(); });
  if (m_CloseBtn) links_ += m_CloseBtn->onClick.AddListener([this] { Hide(nullptr, false); });
  if (m_CloseBtn2) links_ += m_CloseBtn2->onClick.AddListener([this] { Hide(nullptr, false); });
  isShowTutOther = false;
  // The first instance to wake becomes the resident one, which HideIfShown looks up; a later one
  // does not displace it.
  if (PopupManager* pm = PopupManager::Existing(); pm && !pm->Resident<UpgradeItemsPopup>()) pm->SetResident(this);
  if (!enableSub_.connected()) {
    // The event belongs to GameController, not to the popup, so the listener holds a Ref and
    // checks it before each call.
    Ref<UpgradeItemsPopup> ref(this);
    enableSub_ = GameController::CheckEnableBtn.Connect([ref](int coin, int energy) {
      if (UpgradeItemsPopup* p = ref.get()) p->CheckEnableBtn(coin, energy);
    });
  }
}

void UpgradeItemsPopup::OnDestroy() {
  enableSub_.Disconnect();
  // Clears the resident entry only if it is this instance, so destroying another copy leaves the
  // registered one in place.
  if (PopupManager* pm = PopupManager::Existing(); pm && pm->Resident<UpgradeItemsPopup>() == this) pm->SetResident<UpgradeItemsPopup>(nullptr);
}

void UpgradeItemsPopup::FillFirstPanel(BaseItem* item) {
  const int type = static_cast<int>(item->typeItem);
  const DataItemSO* data = Items();
  if (m_Icon1) m_Icon1->setSprite(data ? data->GetIcon(type, item->level) : std::string());
  if (m_Des1) m_Des1->setText(item->GetDes());
  // Levels count from 0 but are shown from 1: an item at level 2 reads as its name followed by 3.
  SetPlain(m_Name_1, match_popups::ItemName(type) + " " + std::to_string(item->level + 1));
}

void UpgradeItemsPopup::ShowCostRows() {
  const bool gold = m_PriceItemSelect > 0, energy = m_EnergyItemSelect > 0;
  // A single row sits in the middle of the button.
  auto row = [](Text* value, int amount, bool shown, float y) {
    if (!value) return;
    value->setText(std::to_string(amount));
    GameObject* go = value->gameObject()->parent();
    SetShown(go, shown);
    if (auto* rt = go->GetComponent<RectTransform>()) rt->setAnchoredPosition({rt->anchoredPosition().x, y});
  };
  // With both costs the rows sit at 25 and -25; with gold alone its row moves to 0 and the energy
  // row is hidden. A cost of zero hides its row.
  row(m_PriceBuyTxt, m_PriceItemSelect, gold, energy ? 25.0f : 0.0f);
  row(m_EnergyBuyTxt, m_EnergyItemSelect, energy, gold ? -25.0f : 0.0f);
}

// Used for items that may be sold, at any level. It swaps the ad button, icon and name for their
// sale counterparts, undoing what an earlier default item may have left visible.
void UpgradeItemsPopup::ShowSalePanel(BaseItem* item) {
  SetShown(m_AdsBtn, false);
  SetShown(m_SellBtn, true);
  SetShown(m_Panel2, true);
  if (m_RemoveIcon) SetShown(m_RemoveIcon->gameObject(), true);
  if (m_Icon2) SetShown(m_Icon2->gameObject(), false);
  if (m_Name_2) SetShown(m_Name_2->gameObject(), false);
  SetPlain(m_Des2, MutilLanguage::getStringWithKey("RemoveItem"));
  // The refund is a quarter of price and energy added together: a price of 100 and an energy of 20
  // show +30.
  if (m_PriceRemove) m_PriceRemove->setText(fmt::format("+{}", item_math::Add(item->price, item->energy) / 4));
}

// Fills the popup for one item. The instance is reused between items, so each branch must set the
// visibility of whatever another branch may have changed. A null item returns before the guard is
// opened.
void UpgradeItemsPopup::ShowInfo(BaseItem* item) {
  if (!item) return;
  auto* gc = GameController::Instance();
  const DataItemSO* data = Items();
  isDoor = item->typeItem == GameEnum::TileState::Door;
  if (gc) {
    gc->ShowTut(3);
    // Paired with ClosePopupGuard in onHidePopup.
    gc->OpenPopupGuard();
  }
  // A finished item shown earlier may have hidden the button, and CheckEnableBtn ignores a hidden
  // one, so it is shown again before the totals are checked.
  if (m_UpgradeBtn) SetShown(m_UpgradeBtn->gameObject(), true);
  // Without item data the maximum is 0, so even an item at level 0 is treated as finished and no
  // upgrade is offered.
  const int maxLevel = data ? data->GetMaxLevel(static_cast<int>(item->typeItem)) : 0;
  if (item->level < maxLevel) {
    if (!isShowTutOther) SetShown(handTut, records::GetInt("check_done_tut") == 0);
    else if (m_UpgradeBtn && !m_UpgradeBtn->interactable()) SetShown(handTut, false);
    SetShown(m_Panel1, true);
    SetShown(m_Panel2, true);
    FillFirstPanel(item);
    m_PriceItemSelect = item->price;
    m_EnergyItemSelect = item->energy;
    ShowCostRows();
    // An item that is not a default one can be sold. A default item gets the ad upgrade there
    // instead, until kMaxUpgradesByAds is reached and the second panel disappears.
    if (!item->isDefaultItem) {
      ShowSalePanel(item);
      if (m_RemoveBtn) m_RemoveBtn->setInteractable(true);
    } else if (countUpgradeByAds < kMaxUpgradesByAds) {
      SetShown(m_AdsBtn, true);
      SetShown(m_SellBtn, false);
      if (m_RemoveIcon) SetShown(m_RemoveIcon->gameObject(), false);
      if (m_Icon2) {
        SetShown(m_Icon2->gameObject(), true);
        // Copied from the first panel, as the name is below, so FillFirstPanel has to run first.
        m_Icon2->setSprite(m_Icon1 ? m_Icon1->sprite() : std::string());
      }
      if (m_Name_2) {
        SetShown(m_Name_2->gameObject(), true);
        SetPlain(m_Name_2, m_Name_1 ? m_Name_1->text() : std::string());
      }
      SetPlain(m_Des2, item->GetDes());
    } else {
      SetShown(m_Panel2, false);
    }
  } else if (item->isDefaultItem) {
    SetShown(m_Panel1, true);
    SetShown(m_Panel2, false);
    FillFirstPanel(item);
    if (m_UpgradeBtn) {
      SetShown(m_UpgradeBtn->gameObject(), false);
      m_UpgradeBtn->setInteractable(false);
    }
  } else {
    SetShown(handTut, false);
    SetShown(m_Panel1, false);
    ShowSalePanel(item);
    // Nothing is left to buy: the button stays out of reach, whatever the totals.
    if (m_UpgradeBtn) {
      SetShown(m_UpgradeBtn->gameObject(), false);
      m_UpgradeBtn->setInteractable(false);
    }
  }
  doneSubRequire = item->GetSubRequire();
  // Comes after the prices and doneSubRequire are stored, because CheckEnableBtn compares the
  // totals against them.
  if (gc) gc->CheckEnableBtnBuy();
  // CheckEnableBtn returns early when the requirement is unmet and would leave the button as the
  // previous item had it, so it is switched off here.
  if (!doneSubRequire && m_UpgradeBtn) m_UpgradeBtn->setInteractable(false);
  if (m_UpgradeBtnAds) m_UpgradeBtnAds->setInteractable(doneSubRequire);
  AdsManager::HideBanner();
  AdsManager::ShowMRec("rect_upgrade");
}

void UpgradeItemsPopup::CheckEnableBtn(int totalCoin, int totalEnergy) {
  // A hidden button (nothing left to buy) is not offered.
  if (!doneSubRequire || !m_UpgradeBtn || !m_UpgradeBtn->gameObject()->activeSelf()) return;
  // Both totals must cover their cost, and an exact match is enough: for a cost of 100 coins and 5
  // energy, 100 and 5 enable the button, 100 and 4 do not.
  m_UpgradeBtn->setInteractable(totalCoin >= m_PriceItemSelect && totalEnergy >= m_EnergyItemSelect);
}

void UpgradeItemsPopup::Upgrade() {
  AudioManager::Play("ClickSound");
  // Costs are passed as negative changes to the totals; the ad route passes zeros and so charges
  // nothing.
  if (auto* gc = GameController::Instance()) gc->UpgradeCurrentSelect(-m_PriceItemSelect, -m_EnergyItemSelect);
  Hide(nullptr, false);
}

void UpgradeItemsPopup::UpgradeAds() {
  AudioManager::Play("ClickSound");
  // The ad finishes later, when the popup may already be gone, so the callback keeps a Ref rather
  // than this.
  Ref<UpgradeItemsPopup> self(this);
  AdsManager::ShowRewarded(isDoor ? "upgrade_door" : "upgrade_pc", [self](AdShowStatus status, bool earned) {
    // A completed show is not enough: the reward must also have been earned, otherwise nothing is
    // upgraded or counted.
    if (status != AdShowStatus::ShowOk || !earned) {
      PopupNoti::ShowNotiRewardAdFailed(status, false);
      return;
    }
    records::AddMissionProgress(EMission::WatchAds, 1);
    if (auto* gc = GameController::Instance()) gc->UpgradeCurrentSelect(0, 0);
    // Counts towards the limit ShowInfo checks, even if the popup has been destroyed meanwhile.
    countUpgradeByAds += 1;
    // Hides only a popup still open, since hiding a closed one would clear a selection that may
    // belong to another menu.
    if (UpgradeItemsPopup* p = self.get(); p && p->isShowed) p->Hide(nullptr, false);
  });
}

void UpgradeItemsPopup::RemoveObj() {
  AudioManager::Play("ClickSound");
  if (auto* gc = GameController::Instance()) gc->RemoveCurrentSelect();
  Hide(nullptr, false);
}

// Releases what ShowInfo took: the tap guard and the ad layout, along with the selection. Keeping
// this here rather than in the button handlers covers the close buttons and HideIfShown too.
void UpgradeItemsPopup::onHidePopup() {
  BasePopup::onHidePopup();
  if (auto* gc = GameController::Instance()) {
    gc->SetNullCurrSelect();
    gc->ClosePopupGuard();
  }
  isShowTutOther = false;
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}
