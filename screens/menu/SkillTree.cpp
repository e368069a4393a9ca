/*
 * Builds the skill-tree tab and runs its purchases, one node after another, paid in gems.
 * UpgradePopup::Build lays out the nodes from the upgrade table around one shared preview panel
 * with one buy button. Pressing a node copies its type and ID into that button and fills the
 * panel, and the button's Upgrade then charges gems, stores the purchase and raises
 * updateUIUpgrade, which makes the page recheck its nodes. The stored purchase count decides which
 * nodes are bought and which is next, so it has to be advanced before the event is raised. While
 * the first-purchase flag is 1, hand hints lead to node 1 and its buy button.
 */
#include "screens/menu/SkillTree.h"

#include "foundation/framework/ButtonLook.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/LockedLook.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/UIAnimation.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchServices.h"
#include "meta/quests/QuestManager.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/NotEnoughGemPopup.h"
#include "screens/menu/MainScreen.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Buying node 6 lifts the gun build limit to 6; the two sixes are separate settings.
constexpr int kGunLimitNode = 6;
constexpr int kGunLimit = 6;
constexpr int kFirstNode = 1;
constexpr Color kTierOpen{249 / 255.0f, 149 / 255.0f, 17 / 255.0f, 1};

// IDs start at 1, so id 1 reads element 0, and with 9 rows ids 0 and 10 both give null. The lookup
// goes by position, so the table's own ID column has to run 1, 2, 3 in order for a node to find
// its own row.
const UpgradeTree* Row(int id) {
  const auto& so = DataManager::Assets().upgradeSO;
  if (!so || id < 1 || id > static_cast<int>(so->listUpgrade.size())) return nullptr;
  return &so->listUpgrade[static_cast<size_t>(id - 1)];
}

// The enum value is used as an index, so the name table has to follow the enum's order.
std::string TypeName(EUpgradeType t) { return std::string(enum_names::kUpgradeType[static_cast<size_t>(t)]); }

// The node's text: its type's name with a capital first letter, in the player's language.
std::string Description(EUpgradeType t) {
  std::string key = TypeName(t);
  // Turns doorHealthRate into DoorHealthRate before the lookup. The cast to unsigned char is
  // needed because toupper is undefined for negative char values.
  if (!key.empty()) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  std::string text = popup_kit::Localized(key);
  return text.empty() ? key : text;
}

int NormalLevel() { return GameRes::GetLevel(Level_type::Normal); }

// The hints of the first purchase live until node 1 is bought.
bool FirstPurchaseHints() { return MainScreen::firstUpgradeSkillTree() == 1; }

}  // namespace

// ---------------------------------------------------------------- buy button

void UpgradeButton::ActiveButton(bool on) {
  if (auto* b = GetComponent<Button>()) b->setInteractable(on);
}

// Replaces the base handler and does not call it.
void UpgradeButton::OnClick() {
  // Its own sound instead of the usual click.
  AudioManager::Play("ui_purchase");
  Upgrade();
}

// Buys the node that SetupUpgradePanel last copied into this button. The click event is logged
// before the price check, so attempts without enough gems are counted too. An ID without a table
// row ends the call before anything is logged or charged.
void UpgradeButton::Upgrade() {
  const UpgradeTree* row = Row(ID);
  if (!row) return;
  std::string name = TypeName(upgradeType);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  EventParams params;
  params.Set(TrackingData::Params::Name, name);
  params.Set(TrackingData::Params::LevelId, TrackingData::FormatLevel(NormalLevel()));
  TrackingData::LogEvent(TrackingData::UISkillTree::SkillBuyClick, params);
  // A player short of gems leaves here, with nothing charged and no node marked.
  if (NotEnoughGemPopup::ShowIfShort(notEnoughPanel, row->price)) return;
  TrackingData::LogEvent(TrackingData::UISkillTree::SkillBuySuccess, params);
  // The price is passed as a negative amount: a row priced 20 adds -20 gems. The quest progress
  // below takes the same price as a positive number.
  GameRes::AddRes(RES_type::GEM, -row->price, "gem_upgrade_skilltree");
  GameData::AddMissionProgress(EMission::UseGem, row->price);
  GameData::SetUpgradeButtonState(ID);
  // Moves the chain on. With 3 nodes bought the count becomes 4, which makes node 5 the next one
  // that can be bought.
  PlayerPrefsUtil::SetCountSkillTree(PlayerPrefsUtil::CountSkillTree() + 1);
  QuestManager::OnHeroUpgraded();
  if (ID == kGunLimitNode)
    if (auto* gc = GameController::Instance()) gc->dataItemState.RaiseBuildLimit(GameEnum::TileState::Gun, kGunLimit);
  // Ends the first-purchase hints for good on this path, as FirstPurchaseHints looks for the value
  // 1.
  if (ID == kFirstNode) MainScreen::setFirstUpgradeSkillTree(0);
  // The preview stays open after a purchase, so the button is switched off to stop a second press
  // from charging for the same node.
  ActiveButton(false);
  if (MainScreen* m = MainScreen::CheckInstance()) m->UpdateTopUI();
  // Raised last, because the page's handler reads the count and node states stored above.
  updateUIUpgrade.Raise();
}

// ---------------------------------------------------------------- node

void PreviewUpgradeButton::Initialize() {
  ButtonBase::Initialize();
  Ref<PreviewUpgradeButton> self(this);
  // The nodes share one close button and each adds its own listener, so one press runs
  // ClosePreview on every node. That is harmless to repeat, and only node 1 has a hand to bring
  // back.
  if (closePreviewBtn) links_ += closePreviewBtn->onClick.AddListener([self] { if (self) self->ClosePreview(); });
}

void PreviewUpgradeButton::OnClick() {
  ButtonBase::OnClick();
  // The icon shows whether this node is already bought, so it is set again on each press.
  if (_upgradePopup) _upgradePopup->ChangeIconPreview(GameData::GetUpgradeButtonState(ID) ? "node_on" : "node_off");
  // Only node 1 is given a hand. Opening its preview hides the one on the tree and shows the one
  // at the buy button, if the hints are still on.
  if (handTut) {
    handTut->SetActive(false);
    if (handTut2) handTut2->SetActive(FirstPurchaseHints());
  }
  if (previewPanel) previewPanel->SetActive(true);
  SetupUpgradePanel();
}

// Hands this node's identity to the shared buy button and refreshes the panel. It relies on
// isUnlocked from the last CheckState, which the page runs for its nodes when it is enabled and
// after each purchase.
void PreviewUpgradeButton::SetupUpgradePanel() {
  if (upgradeBtn) {
    upgradeBtn->upgradeType = upgradeType;
    upgradeBtn->nextPreviewButton = nextPreviewButton;
    upgradeBtn->ID = ID;
  }
  isUpgraded = GameData::GetUpgradeButtonState(ID);
  // Three conditions open the button: not bought, level reached, and next in the chain. With 3
  // nodes bought only ID 4 passes, so node 5 can be previewed but not bought even when its level
  // is reached.
  if (upgradeBtn)
    upgradeBtn->ActiveButton(!isUpgraded && isUnlocked && ID == PlayerPrefsUtil::CountSkillTree() + 1);
  if (const UpgradeTree* row = Row(ID)) {
    if (priceText) priceText->setText(std::to_string(row->price));
    if (descriptText) descriptText->setText(Description(row->upgradeType));
  }
}

void PreviewUpgradeButton::ClosePreview() {
  if (previewPanel) previewPanel->SetActive(false);
  // The tree's hand returns only if the first purchase was not made while the preview was open.
  if (handTut) handTut->SetActive(FirstPurchaseHints());
}

void PreviewUpgradeButton::CheckState() {
  isUpgraded = GameData::GetUpgradeButtonState(ID);
  CheckUnlockState();
}

// Nodes are bought in order, so the count alone tells which are owned: with a count of 3, nodes 1
// to 3 take the second branch and node 4 onwards the first. A bought node counts as unlocked
// whatever its level requirement.
void PreviewUpgradeButton::CheckUnlockState() {
  if (PlayerPrefsUtil::CountSkillTree() < ID) {
    isUnlocked = NormalLevel() >= requiredLevel;
    if (ObjNotify) ObjNotify->SetActive(isUnlocked);
    if (iconOff) iconOff->SetActive(true);
    if (iconOn) iconOn->SetActive(false);
    if (imgLock) imgLock->SetActive(!isUnlocked);
  } else {
    if (imgLock) imgLock->SetActive(false);
    isUnlocked = true;
    if (ObjNotify) ObjNotify->SetActive(false);
    if (iconOff) iconOff->SetActive(false);
    if (iconOn) iconOn->SetActive(true);
    if (imgBg) imgBg->setSprite(sprBgUnlock);
  }
}

void UnlockUpgradeNight::CHeckUnlockState() {
  const bool locked = NormalLevel() < requireLevel;
  if (objLock) objLock->SetActive(locked);
  if (objUnLock) objUnLock->SetActive(!locked);
  // Element 1 is the night number, which Build pushes after the word "Night". It is white while
  // locked and orange once the tier is open.
  if (text.size() > 1 && text[1]) text[1]->setColor(locked ? Color{1, 1, 1, 1} : kTierOpen);
}

// ---------------------------------------------------------------- page

void UpgradePopup::Awake() {
  // Gives each node its page and its successor; the last node's successor is null. Build has to
  // have filled the list and the buy button by the time this runs, or nothing gets connected.
  for (size_t i = 0; i < listPreviewUpgradeBtn.size(); ++i) {
    listPreviewUpgradeBtn[i]->_upgradePopup = this;
    listPreviewUpgradeBtn[i]->Initialize();
    listPreviewUpgradeBtn[i]->nextPreviewButton =
        i + 1 < listPreviewUpgradeBtn.size() ? listPreviewUpgradeBtn[i + 1] : nullptr;
  }
  if (upgradeBtn) {
    upgradeBtn->Initialize();
    Ref<UpgradePopup> self(this);
    // The link is kept in a member, and the handle is tested before use in case the page is gone
    // when the event comes.
    upgradeLink_ = upgradeBtn->updateUIUpgrade.Connect([self] {
      if (self) self->UpdateUI();
    });
  }
  UpdateDes();
}

void UpgradePopup::OnEnable() {
  for (PreviewUpgradeButton* b : listPreviewUpgradeBtn) b->CheckState();
  for (UnlockUpgradeNight* n : upgradeNights) n->CHeckUnlockState();
  UIAnimation::ScaleAnim(transform());
  const bool hints = FirstPurchaseHints();
  if (handTut) {
    // The hand needs at least 15 gems as well as the hint flag; 14 is not enough.
    handTut->SetActive(GameRes::getRes(RES_type::GEM) > 14 && hints);
    if (previewHandTut) previewHandTut->SetActive(false);
  }
  // Reaching this page has served the menu's own pointer to the skill tree, so it is switched off.
  if (hints)
    if (MainScreen* m = MainScreen::CheckInstance(); m && m->tutSkillTree) m->tutSkillTree->SetActive(false);
}

void UpgradePopup::UpdateUI() {
  for (PreviewUpgradeButton* b : listPreviewUpgradeBtn) b->CheckState();
  if (previewHandTut) previewHandTut->SetActive(false);
}

// Fills the preview from the first node not yet bought, so the panel has content before a node is
// pressed. With nodes 1 and 2 bought it shows node 3; with all bought the labels stay as they are.
void UpgradePopup::UpdateDes() {
  for (size_t i = 0; i < listPreviewUpgradeBtn.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    if (GameData::GetUpgradeButtonState(id)) continue;
    if (const UpgradeTree* row = Row(id)) {
      if (txtPrice) txtPrice->setText(std::to_string(row->price));
      if (txtDes) txtDes->setText(Description(row->upgradeType));
    }
    ChangeIconPreview("node_on");
    return;
  }
}

void UpgradePopup::ChangeIconPreview(const std::string& sprite) {
  if (imgIconPreview) imgIconPreview->setSprite(sprite);
}

UpgradePopup* UpgradePopup::Build(GameObject& tab) {
  auto* page = tab.AddComponent<UpgradePopup>();
  const auto& so = DataManager::Assets().upgradeSO;
  // Without the upgrade table the page is still built, with no nodes.
  const size_t count = so ? so->listUpgrade.size() : 0;
  GameObject* tree = CreateRect("tree", &tab, {1000, 1300});
  popup_kit::Place(tree, {0, 40});
  // Preview panel over the tree, with the one buy button.
  GameObject* preview = popup_kit::Box(&tab, "previewPanel", {0, -80}, {860, 560}, {0.15f, 0.15f, 0.25f, 0.98f});
  page->previewPanel = preview;
  page->imgIconPreview = CreateImage("imgIconPreview", preview, {140, 140}, "node_on");
  popup_kit::Place(page->imgIconPreview->gameObject(), {-300, 150});
  page->txtDes = popup_kit::Label(preview, "txtDes", "", {80, 150}, 40, {560, 80});
  page->txtPrice = popup_kit::Label(preview, "txtPrice", "", {80, 40}, 48, {300, 70});
  button_look::LabelIcon(page->txtPrice, "icon_gem");
  Button* buy = popup_kit::Button(preview, "upgradeBtn", "Upgrade", {0, -120}, {360, 120});
  page->upgradeBtn = buy->gameObject()->AddComponent<UpgradeButton>();
  Button* closePreview = popup_kit::Button(preview, "closePreviewBtn", "X", {380, 230}, {90, 90}, "btn_close");
  page->upgradeBtn->notEnoughPanel = NotEnoughGemPopup::Build(&tab, "notEnoughPanel", {0, -80});
  // The first purchase's hands: at node 1 on the tree, at the buy button in the preview.
  Image* previewHand = CreateImage("previewHandTut", preview, {100, 100}, "hand_tut");
  // The hand is drawn over the button, so it must not take the press meant for it.
  previewHand->raycastTarget = false;
  popup_kit::Place(previewHand->gameObject(), {170, -170});
  page->previewHandTut = previewHand->gameObject();
  page->previewHandTut->SetActive(false);
  int lastTier = -1;
  for (size_t i = 0; i < count; ++i) {
    const UpgradeTree& row = so->listUpgrade[i];
    // Three columns, rows going down. Node index 4 is column 1, row 1: x = -330 + 330 = 0 and y =
    // 520 - 160 = 360.
    const float x = -330.0f + 330.0f * static_cast<float>(i % 3);
    const float y = 520.0f - 160.0f * static_cast<float>(i / 3);
    // A tier label goes at the left of the first row whose level differs from the last labelled
    // one. Only column 0 is checked, so a level that changes in mid-row is labelled at the next
    // row start if it still applies there. Starting at -1 gives the first row a label for any
    // level from 0 up.
    if (row.requireLevel != lastTier && i % 3 == 0) {
      lastTier = row.requireLevel;
      GameObject* tier = CreateRect(fmt::format("night{}", row.requireLevel), tree, {10, 10});
      popup_kit::Place(tier, {-480, y});
      auto* n = tier->AddComponent<UnlockUpgradeNight>();
      n->requireLevel = row.requireLevel;
      n->objLock = locked_look::CreatePadlock("objLock", tier, {40, 40})->gameObject();
      n->objUnLock = popup_kit::Label(tier, "objUnLock", "", {0, 0}, 30, {40, 40})->gameObject();
      n->text.push_back(popup_kit::Label(tier, "nightText", "Night", {0, 30}, 22, {80, 30}));
      n->text.push_back(popup_kit::Label(tier, "nightNum", std::to_string(row.requireLevel), {0, -30}, 26, {80, 30}));
      page->upgradeNights.push_back(n);
    }
    Button* b = popup_kit::Button(tree, fmt::format("node{}", row.ID), "", {x, y}, {300, 140}, "node_bg");
    auto* node = b->gameObject()->AddComponent<PreviewUpgradeButton>();
    node->upgradeType = row.upgradeType;
    node->ID = row.ID;
    node->requiredLevel = row.requireLevel;
    node->imgBg = b->GetComponent<Image>();
    // Two lines of the description above the lock.
    node->iconOff = popup_kit::Label(b->gameObject(), "iconOff", Description(row.upgradeType), {0, 25}, 24, {290, 80})->gameObject();
    // The bought version of the text carries an asterisk. CheckUnlockState shows one of the two
    // labels at a time, which is why they share a position.
    node->iconOn = popup_kit::Label(b->gameObject(), "iconOn", Description(row.upgradeType) + " *", {0, 25}, 24, {290, 80})->gameObject();
    node->imgLock = popup_kit::Label(b->gameObject(), "imgLock", "locked", {0, -40}, 24, {200, 36})->gameObject();
    locked_look::MarkLock(node->imgLock);
    popup_kit::Place(CreateImage("padlock", node->imgLock, {36, 36}, locked_look::kPadlockSprite)->gameObject(), {-70, 0});
    node->ObjNotify = popup_kit::Label(b->gameObject(), "ObjNotify", "!", {130, 50}, 36, {40, 40})->gameObject();
    node->previewPanel = preview;
    // From here the node gets the page's shared widgets, so there is one panel to fill, not one
    // per node.
    node->upgradeBtn = page->upgradeBtn;
    node->priceText = page->txtPrice;
    node->descriptText = page->txtDes;
    node->closePreviewBtn = closePreview;
    page->listPreviewUpgradeBtn.push_back(node);
    if (row.ID == kFirstNode && !page->handTut) {
      Image* hand = CreateImage("handTut", tree, {100, 100}, "hand_tut");
      hand->raycastTarget = false;
      // Offset to the node's lower right: a first node at (-330, 520) puts the hand at (-220,
      // 470).
      popup_kit::Place(hand->gameObject(), {x + 110, y - 50});
      hand->gameObject()->SetActive(false);
      page->handTut = hand->gameObject();
      node->handTut = page->handTut;
      node->handTut2 = page->previewHandTut;
    }
  }
  // The panel starts closed and a node's OnClick opens it.
  preview->SetActive(false);
  return page;
}
