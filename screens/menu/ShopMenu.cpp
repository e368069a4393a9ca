/*
 * Builds the menu's shop tab, booster tab, home-page entries and store popups in code instead of
 * loading a layout. Each builder creates a tree of objects, adds the component that runs it and
 * stores the widgets in that component's public fields, so the component finds its parts ready and
 * this code keeps no copies. Install registers the popup builders by name, fills the store and
 * puts in place the hooks through which the shop reaches the menu and the match. BuildHomeEntries
 * decorates a menu that is already partly built: where the gem text, the no-ads button or the tab
 * bar is still null, it leaves out what belongs to it.
 */
#include "screens/menu/ShopMenu.h"

#include <fmt/format.h>

#include <array>

#include "engine/core/templates.h"
#include "engine/services/simulated_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/DataManager.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/GiftCodePopup.h"
#include "meta/shop/NotEnoughGemPopup.h"
#include "meta/shop/Notify.h"
#include "meta/shop/PurchaseBoosterPopup.h"
#include "engine/ui/skeleton_graphic.h"
#include "meta/shop/PurchaseService.h"
#include "meta/shop/ReceivePanel.h"
#include "meta/shop/ShopPanels.h"
#include "meta/shop/ShowPopCtr.h"
#include "foundation/data/GameData.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/IngameInappPopup.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/SkinShop.h"
#include "screens/menu/MainScreen.h"
#include "screens/menu/PopupButtons.h"
#include "meta/shop/ShopHooks.h"

using namespace engine;
using namespace engine::ui;
using popup_kit::Label;
using popup_kit::Place;

namespace {

// Used twice: as the name BuildPayoutRow is registered under, and as the payoutItemPrefab of each
// store panel. Both must stay the same string, or a panel would ask for a row that isn't
// registered.
constexpr const char* kPayoutRow = "Shop/ItemPayoutData";

// A button of the layout that opens (or closes) a popup by its value.
template <typename B>
B* PopupButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 at, EPopup popup,
               Vec2 size = {180, 150}, const std::string& sprite = "btn_side") {
  // B can be any component with a popup field and an Initialize method. The value is stored before
  // Initialize runs, so Initialize can already read it. The result is the B component; a caller
  // that wants the Button beside it asks for it with GetComponent.
  Button* b = popup_kit::Button(parent, name, label, at, size, sprite);
  auto* pb = b->gameObject()->AddComponent<B>();
  pb->popup = popup;
  pb->Initialize();
  return pb;
}

void BuildPayoutRow(GameObject& root) {
  // Wide enough for "X1500" on one line beside its icon.
  root.AddComponent<RectTransform>()->setSizeDelta({200, 80});
  // The width the row asks of the horizontal layout in a store panel's payoutPanel. That layout
  // has childForceExpandWidth off, so spare width isn't shared out among the rows.
  root.AddComponent<LayoutElement>()->preferredWidth = 200;
  auto* row = root.AddComponent<ItemPayoutData>();
  row->imgReward = CreateImage("imgReward", &root, {60, 60}, "icon_gem");
  row->imgReward->raycastTarget = false;
  // Measured from the row's centre, the 60-wide icon covers x -95 to -35 and the 130-wide text -32
  // to 98, so both fit the row's -100 to 100 without touching.
  Place(row->imgReward->gameObject(), {-65, 0});
  row->txtReward = Label(&root, "txtReward", "", {33, 0}, 34, {130, 60});
}

// The frame of one store product. Title, price and payout rows are left blank here; skuId and
// isGemPack tell the panel which product it stands for. The object is named after the product's
// key, so a changed key also renames the panel.
PurchasePanelBase* StorePanel(GameObject* parent, EPurchase sku, bool gemPack, Vec2 at, Vec2 size = {960, 200}) {
  const std::string name = ShopData::Key(sku) + "Panel";
  GameObject* box = popup_kit::Box(parent, name, at, size, {0.22f, 0.25f, 0.38f, 1});
  auto* p = box->AddComponent<PurchasePanelBase>();
  p->skuId = sku;
  p->isGemPack = gemPack;
  p->titleText = Label(box, "titleText", "", {-250, 50}, 44, {420, 70});
  p->payoutPanel = CreateRect("payoutPanel", box, {560, 80});
  Place(p->payoutPanel, {-150, -45});
  auto* layout = p->payoutPanel->AddComponent<HorizontalLayoutGroup>();
  layout->childForceExpandWidth = false;
  p->payoutItemPrefab = kPayoutRow;
  p->buyBtn = popup_kit::Button(box, "buyBtn", "", {320, 0}, {260, 110});
  p->priceText = Label(p->buyBtn->gameObject(), "priceText", "", {0, 0}, 40, {240, 80});
  // Only the VIP pack gets a second price, that of Gem4, as the "old" one. Its 40-high label at y
  // 80 covers 60 to 100, just above the buy button, whose top is at 55, and still inside the
  // 200-high box.
  if (sku == EPurchase::VipPack) {
    p->skuOldPriceId = EPurchase::Gem4;
    p->originalPriceText = Label(box, "originalPriceText", "", {320, 80}, 30, {240, 40});
    p->originalPriceText->setColor({0.8f, 0.5f, 0.5f, 1});
  }
  return p;
}

// Like StorePanel, but for an offer known by its string id, with its texts written at once. An id
// that ShopData doesn't know still gives a panel: the id itself becomes the title and the price
// stays empty.
InappPanelBase* OfferPanel(GameObject* parent, const std::string& skuId, Vec2 at, bool skin = false) {
  GameObject* box = popup_kit::Box(parent, skuId + "Panel", at, {800, 220}, {0.22f, 0.25f, 0.38f, 1});
  InappPanelBase* p = nullptr;
  if (skin) {
    // The skin variant adds the derived component and keeps it in the base pointer. The downcasts
    // of p below and of the result in the SkinPack builder are valid only because they go with
    // skin being true.
    auto* s = box->AddComponent<InappPanelSkinPack>();
    s->skin = CreateImage("skin", box, {170, 170}, "char_main");
    s->skin->raycastTarget = false;
    Place(s->skin->gameObject(), {-300, 0});
    p = s;
  } else {
    p = box->AddComponent<InappPanelBase>();
  }
  p->skuId = skuId;
  const PackConfig* offer = ShopData::Get().Offer(skuId);
  Text* title = Label(box, "titleText", offer ? offer->title : skuId, {-80, 40}, 42, {420, 70});
  if (skin) static_cast<InappPanelSkinPack*>(p)->titleText = title;
  std::string what;
  // The two support packs have fixed texts that aren't read from their entries, so a change to
  // what they give must be made here as well.
  if (skuId == "support_vip_pack") what = "+800 gold, +120 energy each match";
  else if (skuId == "support_pack") what = "+400 gold, +50 energy each match";
  else if (offer) {
    // Each entry adds a piece with a trailing space, in the order of the list. For example, 500 of
    // hard currency followed by ad removal reads "500 gems no ads ", and an Item of 10 with data
    // "key" reads "10 energy ". Entries of other kinds add nothing.
    for (const PackPayout& e : offer->entries) {
      if (e.kind == PackPayout::HardCurrency) what += fmt::format("{} gems ", e.quantity);
      else if (e.kind == PackPayout::AdRemoval) what += "no ads ";
      else if (e.kind == PackPayout::Item) what += fmt::format("{} {} ", e.quantity, e.data == "key" ? "energy" : e.data);
    }
  }
  Label(box, "gemText", what, {-80, -40}, 30, {440, 60});
  p->buyBtn = popup_kit::Button(box, "buyBtn", "", {270, 0}, {220, 110});
  p->priceText = Label(p->buyBtn->gameObject(), "priceText", offer ? offer->price : "", {0, 0}, 40, {200, 80});
  return p;
}

// An X that carries the popup's value in a ClosePopupBtn. Popups that use a plain popup_kit button
// for closeBtn instead get no such component, so the popup's own class must handle the tap there.
ClosePopupBtn* CloseX(GameObject* panel, EPopup popup, Vec2 at, const std::string& name = "closeBtn") {
  return PopupButton<ClosePopupBtn>(panel, name, "X", at, popup, {110, 110}, "btn_close");
}

template <typename P>
P* Root(GameObject& root) {
  // The component goes on the template's root object, and the builder then stores its widgets
  // through the returned pointer.
  auto* p = root.AddComponent<P>();
  p->isCache = true;
  return p;
}

// Each name registered here equals the class its builder puts on the root; keep the two in step
// when adding a popup. The builders capture nothing, so they hold no pointer that could go stale
// between registration and use.
void RegisterPopups() {
  Templates::Register(kPayoutRow, BuildPayoutRow);
  popup_kit::Register("LoadingPanel", [](GameObject& root) {
    auto* p = Root<LoadingPanel>(root);
    // The zero size doesn't matter, as Stretch makes the image fill the root. It is created before
    // the labels so that it lies behind them.
    CreateImage("Dim", &root, {0, 0}, "", {0, 0, 0, 0.6f})->GetComponent<RectTransform>()->Stretch();
    Label(&root, "Waiting", "Waiting for the store", {0, 40}, 50, {900, 80});
    p->loadingText = Label(&root, "loadingText", "", {0, -40}, 70, {300, 80});
  });
  popup_kit::Register("GemPopup", [](GameObject& root) {
    auto* p = Root<GemPopup>(root);
    GameObject* panel = popup_kit::Panel(root, "Gems", {900, 700});
    p->starterPack = OfferPanel(panel, "starter_pack", {0, 60});
    p->closeBtn = CloseX(panel, EPopup::Gem, {400, 300})->GetComponent<Button>();
    // A second way out: it carries the same value as the X and so closes the popup, as its label
    // "Later" says. Buying goes through the offer panel's own button.
    p->claimBtn = PopupButton<ClosePopupBtn>(panel, "claimBtn", "Later", {0, -250}, EPopup::Gem, {300, 110}, "btn_red")
                      ->GetComponent<Button>();
  });
  popup_kit::Register("BestSeller", [](GameObject& root) {
    auto* p = Root<BestSeller>(root);
    GameObject* panel = popup_kit::Panel(root, "Best sellers", {900, 1000});
    // The panels are 220 high and 240 apart, which leaves a gap of 20 between them.
    p->inappPanels = {OfferPanel(panel, "support_vip_pack", {0, 250}), OfferPanel(panel, "support_pack", {0, 10}),
                      OfferPanel(panel, "starter_pack", {0, -230})};
    p->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {400, 450}, {110, 110}, "btn_close");
  });
  popup_kit::Register("StarterPackPopup", [](GameObject& root) {
    auto* p = Root<StarterPackPopup>(root);
    GameObject* panel = popup_kit::Panel(root, "Starter pack", {1000, 600});
    p->starterPack = StorePanel(panel, EPurchase::StarterPack, false, {0, 0});
    p->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {450, 250}, {110, 110}, "btn_close");
  });
  popup_kit::Register("NoAdsPopup", [](GameObject& root) {
    auto* p = Root<NoAdsPopup>(root);
    GameObject* panel = popup_kit::Panel(root, "No ads", {1000, 800});
    p->noAdsList = {StorePanel(panel, EPurchase::RemoveAds, false, {0, 120}),
                    StorePanel(panel, EPurchase::VipPack, false, {0, -120})};
    p->closeNoAdsPopup = popup_kit::Button(panel, "closeNoAdsPopup", "X", {450, 350}, {110, 110}, "btn_close");
  });
  popup_kit::Register("SupportPack", [](GameObject& root) {
    auto* p = Root<SupportPack>(root);
    GameObject* panel = popup_kit::Panel(root, "Support us", {900, 800});
    p->inappPanels = {OfferPanel(panel, "support_vip_pack", {0, 130}), OfferPanel(panel, "support_pack", {0, -110})};
    p->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {400, 350}, {110, 110}, "btn_close");
    p->claimBtn = popup_kit::Button(panel, "claimBtn", "Later", {0, -320}, {300, 110}, "btn_red");
  });
  popup_kit::Register("SkinPack", [](GameObject& root) {
    auto* p = Root<SkinPack>(root);
    GameObject* panel = popup_kit::Panel(root, "Skin pack", {900, 650});
    // The final true makes OfferPanel add an InappPanelSkinPack, which this cast relies on.
    p->skinPack = static_cast<InappPanelSkinPack*>(OfferPanel(panel, "hacker_pack", {0, 40}, true));
    p->timeChange = Label(panel, "timeChange", "", {0, -200}, 36);
    p->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {400, 270}, {110, 110}, "btn_close");
  });
  popup_kit::Register("BoosterPopup", [](GameObject& root) {
    auto* p = Root<BoosterPopup>(root);
    GameObject* panel = popup_kit::Panel(root, "Boosters", {900, 700});
    p->starterPack = OfferPanel(panel, "starter_pack", {0, 60});
    p->closeBtn = CloseX(panel, EPopup::Booster, {400, 300})->GetComponent<Button>();
    p->claimBtn = PopupButton<ClosePopupBtn>(panel, "claimBtn", "Later", {0, -250}, EPopup::Booster, {300, 110},
                                             "btn_red")
                      ->GetComponent<Button>();
  });
  popup_kit::Register("GiftCodePopup", [](GameObject& root) {
    auto* p = Root<GiftCodePopup>(root);
    GameObject* panel = popup_kit::Panel(root, "Gift code", {900, 700});
    GameObject* field = CreateImage("inputField", panel, {700, 120}, "panel_row", {1, 1, 1, 0.95f})->gameObject();
    Place(field, {0, 100});
    auto* input = field->AddComponent<InputField>();
    input->characterLimit = 64;
    input->textComponent = CreateText("Text", field, "", 44, {660, 100});
    input->textComponent->setColor({0.1f, 0.1f, 0.1f, 1});
    input->textComponent->alignment = TextAnchor::MiddleCenter;
    // Text and placeholder lie over the field's image. With their raycasts off, a tap on them
    // reaches the image, and so the InputField on it.
    input->textComponent->raycastTarget = false;
    Text* hint = CreateText("Placeholder", field, "Type your code", 40, {660, 100});
    hint->setColor({0.45f, 0.45f, 0.45f, 1});
    hint->alignment = TextAnchor::MiddleCenter;
    hint->raycastTarget = false;
    input->placeholder = hint;
    p->inputField = input;
    p->messageTxt = Label(panel, "messageTxt", "", {0, 10}, 32, {800, 50});
    p->messageTxt->setColor({1, 0.75f, 0.4f, 1});
    // The message and the countdown below start hidden; the "00:59" is only a starting text.
    p->messageTxt->gameObject()->SetActive(false);
    p->timeDownTxt = Label(panel, "timeDownTxt", "00:59", {0, -60}, 44);
    p->timeDownTxt->gameObject()->SetActive(false);
    p->receiveBtn = popup_kit::Button(panel, "receiveBtn", "Receive", {0, -200});
    p->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {400, 300}, {110, 110}, "btn_close");
    // Built on the root and after the panel, not inside it, so it lies over the whole gift-code
    // panel.
    p->receivePanel = ReceivePanel::Build(&root);
  });
  TutController::RegisterTemplate();
}

// A red dot in the corner of a button.
template <typename N>
N* Badge(MainScreen& menu, GameObject* button, const std::string& name) {
  // The dot takes no raycasts, so a tap on it still presses the button beneath. It starts inactive
  // but is already in baseNotifies, through which the menu can reach it. The button must not be
  // null.
  Image* dot = CreateImage(name, button, {44, 44}, "badge_dot", {0.9f, 0.1f, 0.1f, 1});
  dot->raycastTarget = false;
  Place(dot->gameObject(), {70, 55});
  auto* n = dot->gameObject()->AddComponent<N>();
  menu.baseNotifies.push_back(n);
  dot->gameObject()->SetActive(false);
  return n;
}

}  // namespace

namespace shop_menu {

void BuildShopTab(MainScreen&, GameObject& tab) {
  // From under the title to above the tab bar (lifted over the banner on a phone).
  GameObject* view = CreateRect("Viewport", &tab, {1000, 1200});
  Place(view, {0, 80});
  view->AddComponent<RectMask2D>();
  // A fully transparent image behind the content. It gives raycasts something to hit, so a drag
  // that starts in a gap between panels still moves the list.
  CreateImage("Hit", view, {1000, 1200}, "", {1, 1, 1, 0});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  // Tall enough that the gem packs can be scrolled to the top.
  GameObject* content = CreateRect("content", view, {1000, 2900});
  auto* crt = content->GetComponent<RectTransform>();
  // Anchors and pivot at the top centre put the content's top edge on the viewport's at position
  // 0, so the list opens at its start. With 2900 of content in a 1200 viewport it can scroll 1700,
  // enough to bring the gem packs, 1500 down, to the top.
  crt->setAnchors({0.5f, 1}, {0.5f, 1});
  crt->setPivot({0.5f, 1});
  crt->setAnchoredPosition({0, 0});
  scroll->content = crt;
  auto* shop = tab.AddComponent<GemShopPopup>();
  shop->content = content;
  // The other packs on top; the gem packs start where ScrollToGem lands.
  const std::array<EPurchase, 7> others = {EPurchase::StarterPack, EPurchase::VipPack,  EPurchase::RemoveAds,
                                           EPurchase::Booster1,    EPurchase::Booster2, EPurchase::Booster3,
                                           EPurchase::Booster4};
  // Rows are placed from the content's centre; y counts down from its top.
  const float top = 2900.0f / 2;
  // A row is 200 high, so a centre 110 below the top leaves a margin of 10. The seventh centre is
  // 110 + 6 * 215 = 1400 down and its lower edge 1500, exactly where the gem section begins. An
  // eighth pack here would overlap the gem packs unless that offset grows too.
  float y = top - 110;
  for (EPurchase sku : others) {
    shop->inappPanels.push_back(StorePanel(content, sku, false, {0, y}));
    y -= 215;
  }
  // The same margin of 10 inside the gem section. The fifth gem row is centred 1610 + 4 * 215 =
  // 2470 down and ends at 2570, within the 2900 of the content.
  y = top - 1500 - 110;
  for (EPurchase sku : {EPurchase::Gem1, EPurchase::Gem2, EPurchase::Gem3, EPurchase::Gem4, EPurchase::Gem5}) {
    shop->inappPanels.push_back(StorePanel(content, sku, true, {0, y}));
    y -= 215;
  }
  // The panels of both loops start hidden and stay in inappPanels, where the shop can find the
  // ones to show.
  for (PurchasePanelBase* p : shop->inappPanels) p->gameObject()->SetActive(false);
}

// The booster page's counts follow a refill bought through its "+" buttons.
class BoosterPageRefill : public Component {
 public:
  // Set by BuildBoosterTab after the component has been added, so Awake can't count on it. It is
  // therefore checked when the event arrives, not when the listener is connected.
  PurchaseBoosterPopup* page = nullptr;
  void Awake() override {
    // The kind that was refilled is ignored and every slot is read again from GameData. Slot i
    // shows the kind in row i, and the loop stops at the shorter of the two lists.
    link_ = IngameInappPopup::UpdateBoosterUI.Connect([this](EBoostItem) {
      if (!page || !page->boostItemSO) return;
      const auto& rows = page->boostItemSO->listBoostItem;
      for (size_t i = 0; i < page->itemBoosters.size() && i < rows.size(); ++i)
        page->itemBoosters[i]->RefreshBooster(GameData::GetBoosterItemNumber(rows[i].boostItem));
    });
  }

 private:
  Connection link_;
};

void BuildBoosterTab(MainScreen&, GameObject& tab) {
  auto* page = tab.AddComponent<PurchaseBoosterPopup>();
  tab.AddComponent<BoosterPageRefill>()->page = page;
  // Holds the controls for choosing and paying. The machine, the status text and the cooking slot
  // hang on the tab itself, so fading this group leaves them as they are.
  GameObject* group = CreateFullRect("canvasGroupAddBooster", &tab);
  page->canvasGroupAddBooster = group->AddComponent<CanvasGroup>();
  // The machine: a skeleton whose clips open, idle and close move its picture.
  GameObject* machine = CreateRect("machine", &tab, {520, 520});
  Place(machine, {0, 430});
  page->skel = machine->AddComponent<engine::ui::SkeletonGraphic>();
  page->skel->skeletonDataAsset = engine::SkeletonData::Load("anim/booster_machine");
  // The skeleton is built from the asset, which must therefore be assigned before this call.
  page->skel->Initialize(true);
  page->skel->raycastTarget = false;
  GameObject* bone = CreateRect("boneFollow", page->skel->gameObject(), {10, 10});
  Place(bone, {0, -60});
  page->boneFollow = &bone->transform();
  page->objSwitch = CreateImage("objSwitch", &tab, {40, 220}, "booster_lever", {0.8f, 0.7f, 0.3f, 1})->gameObject();
  Place(page->objSwitch, {320, 430});
  page->objNotify = CreateImage("objNotify", &tab, {60, 60}, "badge_dot", {0.9f, 0.1f, 0.1f, 1})->gameObject();
  Place(page->objNotify, {220, 650});
  // Effects start inactive and take no raycasts, so they can play over the controls without
  // catching taps. The lambda holds the tab by reference and is used only within this function.
  auto fx = [&tab](const std::string& name, Vec2 at) {
    GameObject* f = CreateImage(name, &tab, {160, 160}, "fx_sparkle", {1, 1, 0.6f, 0.8f})->gameObject();
    f->GetComponent<Image>()->raycastTarget = false;
    Place(f, at);
    f->SetActive(false);
    return f;
  };
  page->vfxStart = fx("vfxStart", {0, 430});
  page->vfxOpen = fx("vfxOpen", {0, 380});
  page->VFXOwnBooster = fx("VFXOwnBooster", {0, 0});
  // Builds both kinds of slot: the four that can be picked get a Button on their box, while the
  // cooking slot is for display only. The pictures over the box ignore raycasts so that taps land
  // on the box.
  auto slot = [page](GameObject* parent, const std::string& name, Vec2 at, bool button) {
    GameObject* box = CreateImage(name, parent, {200, 220}, "slot_booster", {0.2f, 0.2f, 0.3f, 1})->gameObject();
    Place(box, at);
    auto* item = box->AddComponent<ItemBooster>();
    item->bgBooster = CreateImage("bgBooster", box, {170, 170}, "booster_bg_red");
    item->bgBooster->raycastTarget = false;
    item->iconBooster = CreateImage("iconBooster", box, {130, 130}, "booster_burn");
    item->iconBooster->raycastTarget = false;
    item->txtValue = Label(box, "txtValue", "0", {0, -85}, 36, {180, 50});
    item->Glow = CreateImage("Glow", box, {220, 240}, "slot_glow", {1, 0.9f, 0.3f, 0.35f})->gameObject();
    item->Glow->GetComponent<Image>()->raycastTarget = false;
    item->Glow->SetActive(false);
    if (button) item->btnBooster = box->AddComponent<Button>();
    (void)page;
    return item;
  };
  // The centres are -345, -115, 115 and 345, even about the middle; boxes 200 wide at steps of 230
  // leave gaps of 30.
  for (int i = 0; i < 4; ++i) {
    page->itemBoosters.push_back(slot(group, fmt::format("itemBooster{}", i), {-345.0f + 230.0f * i, 40}, true));
    // Its "+" opens the refill popup for the slot's kind (the rows are in kind order).
    auto* more = PopupButton<ShowGetBoosterPopupBtn>(page->itemBoosters.back()->gameObject(), "getBoosterBtn", "+",
                                                    {75, 90}, EPopup::GetBooster, {70, 70}, "btn_plus");
    // The slot's index is taken as the enum's value, so slot 2 refills the kind numbered 2.
    // Reordering EBoostItem or the rows alone would make a "+" refill another kind than its slot
    // shows.
    more->boostItem = static_cast<EBoostItem>(i);
  }
  // Placed at the machine's centre and created after it, so it appears in front of the machine
  // once it is turned on.
  page->boosterCook = slot(&tab, "boosterCook", {0, 430}, false);
  page->boosterCook->gameObject()->SetActive(false);
  // The pay button clear of the tab bar, which a phone's banner lifts.
  page->txtDes = Label(group, "txtDes", "", {0, -130}, 36, {900, 100});
  page->txtStatus = Label(&tab, "txtStatus", "", {0, -130}, 44, {900, 100});
  // The status shares its place with txtDes, which is in the group, so it stays hidden until it is
  // needed in place of the description.
  page->txtStatus->gameObject()->SetActive(false);
  page->btnMinusBooster = popup_kit::Button(group, "btnMinusBooster", "-", {-250, -260}, {130, 130}, "btn_blue");
  page->txtBoosterNumber = Label(group, "txtBoosterNumber", "1", {0, -260}, 64, {200, 100});
  page->btnPlusBooster = popup_kit::Button(group, "btnPlusBooster", "+", {250, -260}, {130, 130}, "btn_blue");
  page->btnPurchaseBooster = popup_kit::Button(group, "btnPurchaseBooster", "", {0, -430}, {420, 140});
  Image* gem = CreateImage("gemIcon", page->btnPurchaseBooster->gameObject(), {70, 70}, "icon_gem");
  gem->raycastTarget = false;
  Place(gem->gameObject(), {-120, 0});
  page->txtPrice = Label(page->btnPurchaseBooster->gameObject(), "txtPrice", "", {40, 0}, 52, {220, 90});
  // Blocks every tap on the page while the machine runs.
  Image* block = CreateImage("objBlock", &tab, {0, 0}, "", {0, 0, 0, 0});
  // Stretched over the tab and created after the controls, it lies on top of them and catches
  // their taps although it is transparent. It must start inactive, or the page could not be used
  // at all.
  block->GetComponent<RectTransform>()->Stretch();
  page->objBlock = block->gameObject();
  page->objBlock->SetActive(false);
  // Created after the blocking image, so it lies above it.
  page->notEnoughGemPopup = NotEnoughGemPopup::Build(&tab, "notEnoughGemPopup", {0, -100})->gameObject();
}

void BuildHomeEntries(MainScreen& menu, GameObject& home) {
  const std::array<std::tuple<const char*, const char*, EPopup, Vec2>, 10> buttons = {{
      {"dailyGiftBtn", "Daily", EPopup::DailyGift, {-430, 420}},
      {"missionBtn", "Missions", EPopup::Mission, {-430, 250}},
      {"questBtn", "Quests", EPopup::Quest, {-430, 80}},
      {"spinBtn", "Spin", EPopup::Spin, {-430, -90}},
      {"bestSellerBtn", "Best", EPopup::BestSeller, {-430, -260}},
      {"ticketBtn", "Tickets", EPopup::TicketShop, {430, 420}},
      {"earnEnergyBtn", "+Energy", EPopup::EarnEnergyAds, {430, 250}},
      {"earnGemPopupBtn", "+Gems", EPopup::EeanGemAds, {430, 80}},
      {"gemPopupBtn", "Gems", EPopup::Gem, {430, -260}},
      {"boosterPopupBtn", "Boost", EPopup::Booster, {-430, -430}},
  }};
  // Counts places from the bottom of the page: the table's entries take 0 to 9, the starter entry
  // 10 and the skin entry 11. Whatever the page already held moves up and stays in front of them.
  int order = 0;
  for (const auto& [name, label, popup, at] : buttons) {
    menu.listShowPopupBtn.push_back(PopupButton<ShowPopupBtn>(&home, name, label, at, popup));
    // Under the mode chooser and the level book, which open over the page.
    menu.listShowPopupBtn.back()->transform().SetSiblingIndex(order++);
  }
  // The "+" beside the gem balance: the shop tab at its gem packs.
  if (menu.gemText && menu.gemText->transform().parent())
    menu.listShowPopupBtn.push_back(PopupButton<ShowPopupBtn>(menu.gemText->transform().parent()->gameObject(),
                                                              "gemShopBtn", "+", {150, 0}, EPopup::GemShop, {70, 70},
                                                              "btn_plus"));
  // Looks up an entry by its object name and gives null if there is none. Badge can't take a null,
  // so the names asked for below must match the table above.
  auto find = [&menu](const std::string& name) -> GameObject* {
    for (ShowPopupBtn* b : menu.listShowPopupBtn)
      if (b->gameObject()->name() == name) return b->gameObject();
    return nullptr;
  };
  Badge<DailyNotify>(menu, find("dailyGiftBtn"), "dailyNotify");
  Badge<MissionNotify>(menu, find("missionBtn"), "missionNotify");
  Badge<SpinNotify>(menu, find("spinBtn"), "spinNotify");
  // The current pack offer: the starter entry or the skin-pack entry.
  menu.starterPack = PopupButton<ShowPopupBtn>(&home, "starterPack", "Starter", {430, -430},
                                               EPopup::StarterPackPopup, {180, 150}, "btn_offer")
                         ->gameObject();
  menu.starterPack->transform().SetSiblingIndex(order++);
  menu.timeAreaStarter = CreateRect("timeAreaStarter", menu.starterPack, {200, 50});
  Place(menu.timeAreaStarter, {0, -95});
  menu.timeRemainingStarter = Label(menu.timeAreaStarter, "timeRemainingStarter", "", {0, 0}, 30, {200, 50});
  // It has the same place and size as the starter entry. Both start hidden, and showing just one
  // of them at a time keeps them from covering each other.
  Button* skinEntry = popup_kit::Button(&home, "skinButtonPack", "Skin pack", {430, -430}, {180, 150}, "btn_offer");
  skinEntry->transform().SetSiblingIndex(order++);
  menu.links += skinEntry->onClick.AddListener([] {
    // The skin offer of the rotation, in its popup.
    ShowPopCtr* rotation = ShowPopCtr::Current();
    // The offer is looked up at the tap, not when the button is built, so the popup gets the one
    // that is current then. Without a rotation, an offer or a popup manager the tap does nothing.
    const PackPopup* pop = rotation ? rotation->getCurrPopShow() : nullptr;
    PopupManager* pm = PopupManager::Instance();
    if (!pop || !pm) return;
    if (MainScreen* m = MainScreen::CheckInstance()) m->OnTurnOnPopup(false);
    // The popup must be shown first, since showPopup returns the instance that setData fills with
    // the offer.
    if (SkinPack* popup = pm->showPopup<SkinPack>()) popup->setData(*pop);
  });
  menu.skinButtonPack = skinEntry->gameObject();
  menu.timeRemaining = Label(menu.skinButtonPack, "timeRemaining", "", {0, -95}, 30, {200, 50});
  menu.starterPack->SetActive(false);
  menu.skinButtonPack->SetActive(false);
  // This button already exists in the menu, so it only gains the component that opens the popup.
  // It isn't added to listShowPopupBtn, and a loop over that list won't reach it.
  if (menu.removeAdsBtn) {
    auto* noAds = menu.removeAdsBtn->gameObject()->AddComponent<ShowPopupBtn>();
    noAds->popup = EPopup::NoAds;
    noAds->Initialize();
  }
  // The badges go to the first and the last tab by fixed index. With any other number of tabs
  // neither is made, so adding or removing a tab means changing this test and the indexes.
  if (menu.bottomMainCtrl && menu.bottomMainCtrl->bottomMainBtns.size() == 5) {
    Badge<ShopNotify>(menu, menu.bottomMainCtrl->bottomMainBtns[0]->gameObject(), "shopNotify");
    Badge<AbilityNotify>(menu, menu.bottomMainCtrl->bottomMainBtns[4]->gameObject(), "abilityNotify");
  }
}

// The menu's answers to the shop's popups and the store below it.
class MenuShopHooks final : public ShopHooks {
 public:
  void ShowNotice(const std::string& text) override { PopupNoti::ShowNoti(PopupNoti::Type::None, true, text); }
  // After a purchase or gift, both the top bar and the shop are refreshed. When there is no main
  // screen, nothing is done.
  void Granted() override {
    MainScreen* m = MainScreen::CheckInstance();
    if (!m) return;
    m->UpdateTopUI();
    m->RefreshShopAfterGrant();
  }
  void OpenGemShop() override { MainScreen::OpenGemShop(); }
  void HideRemoveAdsBtn() override {
    if (MainScreen* m = MainScreen::CheckInstance(); m && m->removeAdsBtn) m->removeAdsBtn->gameObject()->SetActive(false);
  }
  // Acts only if the match had asked for a follow-up to the support popup. With locked skins left
  // it offers one to try; with none left it opens the door after a delay of 0.5.
  // SetTryAfterSupport(false) is called before either of them.
  void SupportPackHidden() override {
    auto* gc = GameController::Instance();
    if (!gc || !gc->isShowTryAfterShowSupport) return;
    gc->SetTryAfterSupport(false);
    if (!GameData::GetLockSkinList().empty()) {
      if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<TrySkinPopup>();
    } else {
      // The match UI is looked up when the delay ends, not captured now, so a UI that has gone by
      // then is simply skipped.
      gc->DelayCallBack(0.5f, [] {
        if (UIInGame* ui = UIInGame::Instance()) ui->OpenDoor();
      });
    }
  }
  void SetMenuPreview(int skin) override {
    if (MainScreen* m = MainScreen::CheckInstance()) m->SetSkinPreview(skin);
  }
};

void Install() {
  RegisterPopups();
  PurchaseService::FillStore();
  // Static because ShopHooks is given its address, which must stay valid after Install returns. A
  // second call would hand over the same object.
  static MenuShopHooks hooks;
  ShopHooks::Install(&hooks);
}

}  // namespace shop_menu
