/*
 * Builds and runs the match's build menu: pages of item cards, tabs to switch them and a tutorial
 * hand that points at the next step. FillData opens the first page, and FillDataBtn maps a page to
 * rows of the match's item table and hands each row to a card. A card keeps its cost and limit,
 * and the GameController's coin and energy event decides whether its button works. A tap sends the
 * order to GameController and hides the popup. Opening and hiding are a pair: the popup guard and
 * the ads changed by FillData are put back in onHidePopup.
 */
#include "foundation/data/AudioManager.h"
#include "screens/hud/BuildItemsPopup.h"

#include <fmt/format.h>

#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchRecords.h"
#include "screens/hud/MatchPopups.h"
#include "sdk/ads/AdsManager.h"

using namespace engine;
using namespace engine::ui;
using TileState = GameEnum::TileState;
using match_popups::SetShown;

namespace {

constexpr int kHandEnergy = 64;
constexpr int kHandSolarGold = 200;

// Anchored positions of the hand in the panel: the cards' build buttons and the tab of
// the third page.
constexpr Vec2 kHandFirstCard{-325, -315};
// The hand's height follows from the layout: cards sit at -60 and their buttons at -255 inside
// them, giving -315. Moving either means moving these points too.
constexpr Vec2 kHandSolar{-35, -315};
constexpr Vec2 kHandRepair{225, -315};
// Matches the tab of page index 2, whose x is -400 + 200 * 2 = 0.
constexpr Vec2 kHandThirdTab{0, 450};
constexpr Vec2 kHandThirdPageCard{-425, -315};

bool Offered(TileState t) {
  // These three kinds may stand in the item table but get no card in the menu.
  return t != TileState::Summons_Engine && t != TileState::Computer && t != TileState::Door;
}

// ---------------------------------------------------------------- layout

constexpr float kCardW = 240, kCardH = 620;
// Centres are 260 apart for cards 240 wide, leaving gaps of 20. The outer edges at 510 either side
// just fit the 1040 wide panel.
constexpr float kCardX[BuildItemsPopup::kCardsPerPage] = {-390, -130, 130, 390};

UIItemBuild* BuildCard(GameObject* panel, int i) {
  using namespace match_popups;
  Image* bg = CreateImage(fmt::format("Card{}", i), panel, {kCardW, kCardH}, "card_item");
  bg->GetComponent<RectTransform>()->setAnchoredPosition({kCardX[i], -60});
  GameObject* go = bg->gameObject();
  auto* card = go->AddComponent<UIItemBuild>();
  card->nameItem = Label("Name", go, {230, 60}, {0, 265}, 30);
  card->icon = Picture("Icon", go, {170, 170}, {0, 140}, "");
  card->des = Label("Des", go, {225, 190}, {0, -40}, 24);
  card->countBuildTxt = Label("Count", go, {200, 44}, {0, -165}, 28);
  card->m_BuildBtn = PlainButton("BuildBtn", go, {220, 100}, {0, -255}, "btn_green");
  GameObject* btn = card->m_BuildBtn->gameObject();
  // The price icon and text are children of the button, so they move with it. FillData later swaps
  // the icon to match the currency.
  card->iconGoldDiamond = Picture("PriceIcon", btn, {56, 56}, {-60, 0}, card->iconGold);
  card->priceTxt = Label("Price", btn, {130, 70}, {25, 0}, 38);
  return card;
}

void BuildLayout(GameObject& root) {
  using namespace match_popups;
  root.AddComponent<RectTransform>()->Stretch();
  auto* popup = root.AddComponent<BuildItemsPopup>();
  popup->isCache = true;
  // Made before the panel so that it lies beneath it; a tap outside the panel closes the popup
  // through this button.
  popup->m_CloseBtn2 = OutsideButton(&root);
  Image* panelImg = CreateImage("Panel", &root, {1040, 1160}, "panel_popup");
  panelImg->GetComponent<RectTransform>()->setAnchoredPosition({0, -300});
  GameObject* panel = panelImg->gameObject();
  KeyedLabel("Title", panel, {700, 80}, {0, 520}, 52, "Build");
  popup->m_CloseBtn = PlainButton("Close", panel, {100, 100}, {470, 520}, "btn_close");
  Label("X", popup->m_CloseBtn->gameObject(), {100, 100}, {0, 0}, 48)->setText("X");
  for (int j = 0; j < BuildItemsPopup::kPages; ++j) {
    Button* b = PlainButton(fmt::format("Tab{}", j), panel, {190, 110}, {-400.0f + 200.0f * j, 420}, "btn_tab");
    Image* on = CreateImage("On", b->gameObject(), {190, 110}, "tab_on", {1, 0.85f, 0.2f, 0.6f});
    // The highlight is stretched over the whole tab and must let taps through to the button.
    on->raycastTarget = false;
    on->GetComponent<RectTransform>()->Stretch();
    Label("Text", b->gameObject(), {190, 110}, {0, 0}, 40)->setText(std::to_string(j + 1));
    auto* tab = b->gameObject()->AddComponent<BuildTab>();
    tab->btnTab = b;
    tab->objOn = on->gameObject();
    popup->buildTabs.push_back(tab);
  }
  for (int i = 0; i < BuildItemsPopup::kCardsPerPage; ++i) popup->m_UIItemsBuild[static_cast<size_t>(i)] = BuildCard(panel, i);
  // Last, so it is drawn over the cards; its fingertip (top middle) marks its position.
  Image* hand = Picture("HandTut", panel, {120, 150}, {0, 0}, "hand_tut");
  popup->handTut = hand->GetComponent<RectTransform>();
  // At 0.9 of a height of 150, the anchored point lies 15 below the picture's top edge.
  popup->handTut->setPivot({0.5f, 0.9f});
  hand->gameObject()->SetActive(false);
}

void RegisterBuildTemplate() { match_popups::RegisterTemplate<BuildItemsPopup>(BuildLayout); }

}  // namespace

// ---------------------------------------------------------------- UIItemBuild

void UIItemBuild::Awake() {
  // The connection check keeps a repeated Awake from adding a second listener, which would build
  // twice on one tap.
  if (m_BuildBtn && !click_.connected()) click_ = m_BuildBtn->onClick.AddListener([this] { Build(); });
}

void UIItemBuild::FillData(const ItemStat& itemStat) {
  m_NameItem = itemStat.tileState;
  match_popups::SetPlain(nameItem, match_popups::ItemName(static_cast<int>(itemStat.tileState)));
  // An item costs either gold or energy: a price of zero or less selects energy. The other cost is
  // set to 0, so CheckEnableBtn can test both without knowing the currency.
  if (itemStat.price <= 0) {
    if (iconGoldDiamond) iconGoldDiamond->setSprite(iconDiamond);
    if (priceTxt) priceTxt->setText(std::to_string(itemStat.energy));
    price = 0;
    energy = itemStat.energy;
  } else {
    if (iconGoldDiamond) iconGoldDiamond->setSprite(iconGold);
    if (priceTxt) priceTxt->setText(std::to_string(itemStat.price));
    price = itemStat.price;
    energy = 0;
  }
  if (icon) icon->setSprite(itemStat.GetSprite(1));
  if (des) des->setText(itemStat.GetDes());
  auto* gc = GameController::Instance();
  const int numMax = gc ? gc->dataItemState.GetNumMax(itemStat) : itemStat.numMax;
  // A limit of zero or less means no limit, so the counter is hidden. Otherwise 2 built of 2 shows
  // "2/2" and blocks the button, whatever the player can afford.
  if (numMax <= 0) {
    if (countBuildTxt) SetShown(countBuildTxt->gameObject(), false);
    isMaxBuild = false;
  } else {
    int built = gc ? gc->dataItemState.GetNumBuild(itemStat.tileState) : 0;
    if (countBuildTxt) {
      SetShown(countBuildTxt->gameObject(), true);
      countBuildTxt->setText(fmt::format("{}/{}", built, numMax));
    }
    isMaxBuild = built >= numMax;
  }
  // Comes last because the card's CheckEnableBtn reads price, energy and isMaxBuild, which must
  // already belong to the new item.
  if (gc) gc->CheckEnableBtnBuy();
}

void UIItemBuild::CheckEnableBtn(int totalCoin, int totalEnergy) {
  if (m_BuildBtn) m_BuildBtn->setInteractable(totalCoin >= price && totalEnergy >= energy && !isMaxBuild);
}

void UIItemBuild::Build() {
  AudioManager::Play("ui_buy");
  // The order must go out before the popup hides, because onHidePopup clears the match's current
  // selection. The popup closes whether or not the order went through.
  if (auto* gc = GameController::Instance()) gc->BuildItem(m_NameItem, price, energy);
  if (auto* popup = gameObject()->GetComponentInParent<BuildItemsPopup>()) popup->Hide(nullptr, false);
}

// ---------------------------------------------------------------- BuildTab

void BuildTab::InitTab(std::function<void()> onClick) {
  if (!btnTab) return;
  // The old listener is dropped first, so calling this again replaces the action instead of
  // stacking it. An empty function leaves the tab without one.
  click_.Disconnect();
  if (onClick) click_ = btnTab->onClick.AddListener(std::move(onClick));
}

void BuildTab::ActiveObjOn(bool active) { SetShown(objOn, active); }

// ---------------------------------------------------------------- BuildItemsPopup

BuildItemsPopup* BuildItemsPopup::Get() {
  // The template has to be registered before the manager is asked for the popup. The result can be
  // null, and callers check for it.
  RegisterBuildTemplate();
  PopupManager* pm = match_popups::Manager();
  return match_popups::Instance<BuildItemsPopup>(pm);
}

void BuildItemsPopup::ShowTutHand() {
  // Shows the hand wherever it was last placed; ShowHintHand is the one that also moves it.
  if (BuildItemsPopup* p = Get(); p && p->handTut) SetShown(p->handTut->gameObject(), true);
}

void BuildItemsPopup::ShowHintHand(Vec2 anchoredPos) {
  BuildItemsPopup* p = Get();
  if (!p) return;
  p->ShowHand(true, anchoredPos);
  // Tells FillData to leave this hand in place, so the hint has to be set before the popup is
  // filled. Hiding the popup clears the flag.
  p->isShowTutOther = true;
}

void BuildItemsPopup::Awake() {
  BasePopup::Awake();
  if (m_CloseBtn) links_ += m_CloseBtn->onClick.AddListener([this] { ClosePopup(); });
  if (m_CloseBtn2) links_ += m_CloseBtn2->onClick.AddListener([this] { ClosePopup(); });
  for (size_t j = 0; j < buildTabs.size(); ++j) {
    if (!buildTabs[j]) continue;
    // Each listener needs its own copy of the page number, as the loop variable is gone when the
    // tab is tapped.
    const int page = static_cast<int>(j);
    buildTabs[j]->InitTab([this, page] { FillDataBtn(page); });
    buildTabs[j]->ActiveObjOn(j == 0);
  }
  isShowTutOther = false;
  // The first popup to wake becomes the resident one; OnDestroy gives the place up only if this
  // popup still holds it.
  if (PopupManager* pm = PopupManager::Existing(); pm && !pm->Resident<BuildItemsPopup>()) pm->SetResident(this);
  AddEvent();
}

void BuildItemsPopup::OnDestroy() {
  enableSubs_.clear();
  if (PopupManager* pm = PopupManager::Existing(); pm && pm->Resident<BuildItemsPopup>() == this) pm->SetResident<BuildItemsPopup>(nullptr);
}

void BuildItemsPopup::AddEvent() {
  // Scoped to this popup's life: the cards go with it.
  if (!enableSubs_.empty()) return;
  for (UIItemBuild* card : m_UIItemsBuild) {
    if (!card) continue;
    // The event is static and can outlive a card, so the listener checks a Ref instead of holding
    // a bare pointer.
    Ref<UIItemBuild> ref(card);
    enableSubs_.push_back(GameController::CheckEnableBtn.Connect([ref](int coin, int energy) {
      if (UIItemBuild* c = ref.get()) c->CheckEnableBtn(coin, energy);
    }));
  }
}

void BuildItemsPopup::ShowHand(bool show, Vec2 anchoredPos) {
  if (!handTut) return;
  if (show) handTut->setAnchoredPosition(anchoredPos);
  SetShown(handTut->gameObject(), show);
}

void BuildItemsPopup::FillData() {
  // The first page is filled before the hand is placed. Page 0 never moves the hand itself, so a
  // hint's position survives.
  FillDataBtn(0);
  auto* gc = GameController::Instance();
  if (gc) {
    gc->ShowTut(3);
    gc->OpenPopupGuard();
  }
  if (isShowTutOther) return;  // the hint's hand stays where it is
  const int coin = gc ? gc->coinTotal : 0;
  const int energy = gc ? gc->diamondTotal : 0;
  // The first unfinished step decides alone, even if its item is too dear: in the solar step 150
  // coins hide the hand and 200 show it, and later steps are not looked at.
  if (records::GetInt("check_done_tut") == 0) ShowHand(true, kHandFirstCard);
  else if (records::GetInt("check_tut_build_solar") == 0) ShowHand(coin >= kHandSolarGold, kHandSolar);
  else if (records::GetInt("check_tut_build_repair") == 0) ShowHand(energy >= kHandEnergy, kHandRepair);
  else if (records::GetInt("check_tut_build_bts") == 0) ShowHand(energy >= kHandEnergy, kHandThirdTab);
  else ShowHand(false, {});
  AdsManager::HideBanner();
  AdsManager::ShowMRec("rect_build");
}

void BuildItemsPopup::FillDataBtn(int page) {
  AudioManager::Play("ClickSound");
  auto* gc = GameController::Instance();
  // Without a match or its item table there are no rows, and every card is hidden.
  const std::vector<ItemStat>* rows = gc && gc->dataItem ? &gc->dataItem->itemsStat : nullptr;
  for (int i = 0; i < kCardsPerPage; ++i) {
    UIItemBuild* card = m_UIItemsBuild[static_cast<size_t>(i)];
    if (!card) continue;
    // With four cards a page, page 2 covers rows 8 to 11. The range check below also handles a
    // last page that is only partly filled.
    const size_t index = static_cast<size_t>(page * kCardsPerPage + i);
    const ItemStat* row = rows && page >= 0 && index < rows->size() ? &(*rows)[index] : nullptr;
    if (row && Offered(row->tileState)) {
      SetShown(card->gameObject(), true);
      card->FillData(*row);
    } else {
      // A row that is not offered leaves its place empty; later cards do not move up, so the
      // hand's fixed positions stay right.
      SetShown(card->gameObject(), false);
    }
  }
  for (size_t t = 0; t < buildTabs.size(); ++t)
    if (buildTabs[t]) buildTabs[t]->ActiveObjOn(static_cast<int>(t) == page);
  // The last tutorial step goes on from the tab to the first card of this page, once there is
  // energy for it.
  if (page == 2 && records::GetInt("check_tut_build_bts") == 0)
    ShowHand(gc && gc->diamondTotal >= kHandEnergy, kHandThirdPageCard);
}

void BuildItemsPopup::ClosePopup() {
  AudioManager::Play("ClickSound");
  Hide(nullptr, false);
}

void BuildItemsPopup::onHidePopup() {
  BasePopup::onHidePopup();
  if (auto* gc = GameController::Instance()) {
    // Balances the OpenPopupGuard of FillData, so the two must stay paired.
    gc->ClosePopupGuard();
    gc->SetNullCurrSelect();
  }
  isShowTutOther = false;
  AdsManager::HideMRec();
  AdsManager::ShowBanner("main");
}

// ---------------------------------------------------------------- BuyItemsCtrl

void BuyItemsCtrl::Awake() {
  // Subscribes before the button is looked up, which is harmless because CheckEnableBtn tolerates
  // a missing button.
  Ref<BuyItemsCtrl> ref(this);
  enableSub_ = GameController::CheckEnableBtn.Connect([ref](int coin, int energyTotal) {
    if (BuyItemsCtrl* c = ref.get()) c->CheckEnableBtn(coin, energyTotal);
  });
  m_BuildBtn = GetComponent<Button>();
  if (m_BuildBtn) {
    // Stays locked until the first coin and energy event shows that the cost can be met.
    m_BuildBtn->setInteractable(false);
    links_ += m_BuildBtn->onClick.AddListener([this] { ClickBtn(); });
  }
}

// The event is static, so the subscription is cut explicitly when this object goes.
void BuyItemsCtrl::OnDestroy() { enableSub_.Disconnect(); }

void BuyItemsCtrl::CheckEnableBtn(int totalCoin, int totalEnergy) {
  // Both costs must be covered, and a cost of 0 is met by any total that is not negative. Unlike
  // the cards, no build limit is checked here.
  if (m_BuildBtn) m_BuildBtn->setInteractable(totalCoin >= gold && totalEnergy >= energy);
}
