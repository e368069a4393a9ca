/*
 * Runs the skin shop tab and two trial popups. The page keeps two choices apart in GameData: the
 * skin being looked at, which a cell press sets, and the skin equipped, which ChooseSkin sets from
 * it. Cells share one detail panel and one set of buttons, and DisplaySkin brings them back in
 * line with the stored state after a change. The shop trial draws a random locked skin after a
 * rewarded ad and can start a match with it, while the other popup offers a drawn skin free once
 * and for an ad afterwards. Trial skins go to GameController through SetTrySkin and are not
 * unlocked here.
 */
#include "screens/menu/SkinShop.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_factory.h"
#include "foundation/framework/LockedLook.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/UIAnimation.h"
#include "foundation/data/SkinTables.h"
#include "gameplay/match/GameController.h"
#include "gameplay/match/MatchServices.h"
#include "meta/quests/EarnEnergyPopup.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/ParticleFx.h"
#include "meta/rewards/PopupKit.h"
#include "meta/rewards/SkeletonGraphic.h"
#include "meta/shop/NotEnoughGemPopup.h"
#include "screens/hud/MatchScreens.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/MainScreen.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/TrackingData.h"
#include "foundation/framework/ButtonLook.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Time between the start of the shop trial's draw and the drawn skin appearing.
constexpr float kRevealDelay = 1.67f;

// Searches by type, so the table's order need not match the enum's. Gives null when the asset is
// not loaded or has no such skin, and callers have to check. The pointer leads into the shared
// asset and is not owned by the caller.
const Skin* RowOf(ESkinType t) {
  const auto& so = DataManager::Assets().skinDataSO;
  if (!so) return nullptr;
  for (const Skin& s : so->listSkin)
    if (s._skinType == t) return &s;
  return nullptr;
}

std::string TypeName(ESkinType t) { return std::string(enum_names::kSkinType[static_cast<size_t>(t)]); }

// The unsigned char parameter keeps tolower defined for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The enum name serves as the text key, and also as the text itself when the lookup gives nothing.
std::string DescriptionOf(ESkinType t) {
  std::string text = popup_kit::Localized(TypeName(t));
  return text.empty() ? TypeName(t) : text;
}

using popup_kit::SetShown;

// A random locked skin, if any is left.
std::optional<Skin> DrawLocked() {
  const std::vector<Skin> locked = GameData::GetLockSkinList();
  // An empty list has no element to pick, so this check has to come before the draw. The result is
  // a copy of the row, which lets it outlive the local list.
  if (locked.empty()) return std::nullopt;
  return locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))];
}

// Null targets are skipped. The shop trial uses that to hold the name back until its reveal.
void ShowDrawn(const Skin& s, Text* name, Text* description, Image* avatar) {
  if (name) name->setText(s._name);
  if (description) description->setText(DescriptionOf(s._skinType));
  if (avatar) avatar->setSprite(s._sprite);
}

}  // namespace

// ---------------------------------------------------------------- cell

void ChooseSkinBtn::Initialize() {
  // Fills the parts of the cell that do not change with the player's state. Price visibility and
  // the selection marks are left to DisplaySkin.
  ButtonBase::Initialize();
  if (const Skin* s = RowOf(skinType)) {
    if (_avatar) _avatar->setSprite(s->_sprite);
    if (_skinPriceText) _skinPriceText->setText(std::to_string(s->_price));
    if (_name) _name->setText(s->_name);
  }
}

void ChooseSkinBtn::OnClick() {
  const Skin* s = RowOf(skinType);
  // A skin without a table row is logged under its type name.
  TrackingData::LogEvent(TrackingData::UISkin::CharacterClick,
                         EventParams{{TrackingData::Params::Name, Lower(s ? s->_name : TypeName(skinType))}});
  AudioManager::Play("ClickSound");
  if (_shopPopup) {
    // The old cell's mark is cleared before currentSkinBtn is replaced. The other way round, the
    // old cell would no longer be reachable and would stay marked.
    if (_shopPopup->currentSkinBtn) _shopPopup->currentSkinBtn->ActiveObjSelected(false);
    _shopPopup->currentSkinBtn = this;
  }
  ShowSkinDescription();
}

// Makes this skin the one being looked at and fills the shared panel. PurchaseSkin and ChooseSkin
// later read that stored type, not the cell, so it has to be written here before either button can
// act on the right skin.
void ChooseSkinBtn::ShowSkinDescription() {
  GameData::SetCurrentSkinType(skinType);
  ActiveObjSelected(true);
  const bool unlocked = GameData::GetCurrentSkinUnlockState(skinType);
  const bool equipped = GameData::GetChoseSkin() == skinType;
  // Exactly one of the three shows, as they occupy the same spot: a locked skin gives Buy, an
  // unlocked one Choose, and the unlocked one in use Equipped.
  SetShown(chooseBtn, unlocked && !equipped);
  SetShown(purchaseBtn, !unlocked);
  SetShown(equippedBtn, unlocked && equipped);
  if (const Skin* s = RowOf(skinType)) {
    SetSkinPreview();
    if (descriptText) descriptText->setText(DescriptionOf(skinType));
    if (txtName) txtName->setText(s->_name);
    if (skinPriceText) skinPriceText->setText(std::to_string(s->_price));
    if (_shopPopup) _shopPopup->UpdatePriceText(s->_price);
  }
}

// The glow marks the equipped skin and the tick the one being looked at, so a cell can have the
// tick without the glow. Choosing a cell gives it both.
void ChooseSkinBtn::IsChose(bool isChose) {
  SetShown(glowBox, isChose);
  ActiveObjSelected(isChose);
  if (isChose && _shopPopup) {
    // The test against this keeps the cell from clearing the mark it was given two lines up.
    if (_shopPopup->currentSkinBtn && _shopPopup->currentSkinBtn != this) _shopPopup->currentSkinBtn->ActiveObjSelected(false);
    _shopPopup->currentSkinBtn = this;
  }
}

void ChooseSkinBtn::ActivePrice(bool value) {
  // Switches the holder that Build puts around the label, so the whole price row goes, not only
  // the number.
  if (_skinPriceText)
    if (GameObject* p = _skinPriceText->gameObject()->parent()) p->SetActive(value);
  // A skin with a price is a locked one.
  locked_look::SetLocked(gameObject(), value, {70, 70}, {-110, 120});
}

void ChooseSkinBtn::ActiveObjSelected(bool value) { SetShown(objSelect, value); }

// The enum value indexes the shop's skeleton, offset and scale lists, so these have to follow the
// enum's order, unlike the table read by RowOf. Without a skeleton for that index the preview
// keeps what it showed before.
void ChooseSkinBtn::SetSkinPreview() {
  GameController* gc = GameController::Instance();
  const auto i = static_cast<size_t>(skinType);
  const ListSkin& shop = SkinTables::Get().listSkinShop;
  if (!previewCharacter || !gc || i >= shop.listSkin.size()) return;
  previewCharacter->skeletonDataAsset = SkeletonData::Load(shop.listSkin[i]);
  if (GameObject* parent = previewCharacter->gameObject()->parent()) {
    // Offset and scale go on the holder, leaving the skeleton's own transform alone. A missing
    // offset leaves the last position, and a missing scale counts as 1.
    if (i < shop.listOffset.size()) popup_kit::Place(parent, shop.listOffset[i]);
    const float scale = i < shop.listScale.size() ? shop.listScale[i] : 1.0f;
    parent->transform().setLocalScale({scale, scale, 1});
  }
  previewCharacter->SetSlotsToSetupPose();
  previewCharacter->UpdateMesh();
  previewCharacter->Initialize(true);
}

// ---------------------------------------------------------------- page

void SkinShopPopup::Awake() {
  Ref<SkinShopPopup> self(this);
  // Each listener tests its handle first, so a press that arrives after the page is gone does
  // nothing.
  if (purchaseSkinBtn) links_ += purchaseSkinBtn->onClick.AddListener([self] { if (self) self->PurchaseSkin(); });
  if (chooseSkinBtn) links_ += chooseSkinBtn->onClick.AddListener([self] { if (self) self->ChooseSkin(); });
  if (trySkin) links_ += trySkin->onClick.AddListener([self] { if (self) self->TrySkin(); });
  for (ChooseSkinBtn* c : chooseSkinBtns) {
    // A cell needs its page to move the selection mark from one cell to another.
    c->_shopPopup = this;
    c->Initialize();
  }
  const int w = Screen::width(), h = Screen::height();
  // This is integer division, so the grid shrinks to 80% only when the height is at least twice
  // the width: 2400 / 1080 gives 2 and shrinks, 1920 / 1080 gives 1 and does not. The test on w
  // also guards the division.
  if (layoutGroup && w > 0 && h / w > 1) layoutGroup->transform().setLocalScale({0.8f, 0.8f, 1});
}

void SkinShopPopup::OnEnable() {
  UIAnimation::ScaleAnim(transform());
  // Marks and prices are set while the cells are still hidden, so each one appears in its final
  // state.
  DisplaySkin();
  StartCoroutine(ActivateCells());
}

void SkinShopPopup::OnDisable() {
  // Hides the cells again so that the next opening can fill the grid step by step.
  for (ChooseSkinBtn* c : chooseSkinBtns) c->gameObject()->SetActive(false);
}

Task SkinShopPopup::ActivateCells() {
  // The grid fills one cell a frame, in grid order.
  for (ChooseSkinBtn* c : chooseSkinBtns) {
    c->gameObject()->SetActive(true);
    // Spreads the cost of turning cells on: the sixth cell comes five frames after the first.
    co_await NextFrame();
  }
}

// Sets every cell from the stored state and puts the equipped skin back on the detail panel.
// Whatever skin was being looked at before is dropped, because ShowSkinDescription stores the
// equipped one as current.
void SkinShopPopup::DisplaySkin() {
  const ESkinType equipped = GameData::GetChoseSkin();
  for (ChooseSkinBtn* c : chooseSkinBtns) {
    // Only takes prices away. Build starts each cell with its price and padlock on, so a cell that
    // is still locked needs nothing here.
    if (GameData::GetCurrentSkinUnlockState(c->skinType)) c->ActivePrice(false);
    if (c->skinType == equipped) {
      c->IsChose(true);
      SetShown(c->equippedBtn, true);
      SetShown(c->chooseBtn, false);
      SetShown(c->purchaseBtn, false);
      c->ShowSkinDescription();
    } else {
      c->IsChose(false);
    }
  }
}

void SkinShopPopup::UpdatePriceText(int price) {
  if (txtPrice) txtPrice->setText(std::to_string(price));
}

// Buys the skin being looked at and equips it at once. The checks run from cheapest to undo: no
// table row, too few gems, already owned, and only after these are gems taken and the unlock
// stored.
void SkinShopPopup::PurchaseSkin() {
  AudioManager::Play("ui_purchase");
  const ESkinType s = GameData::GetCurrentSkinType();
  currentSkin = s;
  const Skin* row = RowOf(s);
  // Read before the null check below, so a skin without a row still gets its click logged under
  // the type name.
  const std::string name = Lower(row ? row->_name : TypeName(s));
  EventParams params;
  params.Set(TrackingData::Params::Name, name);
  params.Set(TrackingData::Params::LevelId, TrackingData::FormatLevel(GameRes::GetLevel(Level_type::Normal)));
  TrackingData::LogEvent(TrackingData::UISkin::CharacterBuyClick, params);
  if (!row) return;
  if (NotEnoughGemPopup::ShowIfShort(notEnoughGemPopup, row->_price)) return;
  // Stops a repeated press from charging twice for a skin that is already unlocked.
  if (GameData::GetCurrentSkinUnlockState(s)) return;
  TrackingData::LogEvent(TrackingData::UISkin::CharacterBuySuccess, params);
  SetShown(chooseSkinBtn, true);
  SetShown(purchaseSkinBtn, false);
  GameData::AddMissionProgress(EMission::UseGem, row->_price);
  // Stored before ChooseSkin runs, since its DisplaySkin reads the unlock state to remove the
  // price and padlock.
  GameData::SetCurrentSkinUnlockState(s, true);
  // Taken as a negative amount: a skin priced 50 adds -50 gems. The menu's top bar is refreshed
  // after this so that it shows the new balance.
  GameRes::AddRes(RES_type::GEM, -row->_price, "gem_buy_skin");
  MenuHooks::Get().UpdateTopUI();
  MenuHooks::Get().PlayFx(1);
  ChooseSkin();
}

// Equips the skin being looked at. It does not check the unlock state itself; it relies on the
// button showing only for unlocked skins and on PurchaseSkin unlocking first.
void SkinShopPopup::ChooseSkin() {
  currentSkin = GameData::GetCurrentSkinType();
  GameData::SetChoseSkin(currentSkin);
  SetShown(chooseSkinBtn, false);
  // Has to follow SetChoseSkin, because it looks up the equipped skin to place the glow.
  DisplaySkin();
  if (auto* gc = GameController::Instance()) gc->SetSkin(static_cast<int>(currentSkin));
  AudioManager::Play("ui_confirm");
}

void SkinShopPopup::TrySkin() {
  AudioManager::Play("ClickSound");
  // The callback captures nothing from the page, so it works even if the tab was closed while the
  // ad ran.
  AdsManager::ShowRewarded("shop_try_skin", [](AdShowStatus status, bool earned) {
    if (status != AdShowStatus::ShowOk || !earned) {
      PopupNoti::ShowNotiRewardAdFailed(status, false);
      return;
    }
    // With every skin unlocked there is nothing to draw, so the popup is not opened.
    if (GameData::GetLockSkinList().empty()) return;
    if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<TryShopSkinPopup>();
    AudioManager::Play("ui_try_skin");
  });
}

// ---------------------------------------------------------------- shop trial

void TryShopSkinPopup::onCreatePopup() {
  Ref<TryShopSkinPopup> self(this);
  if (playBtn) links_ += playBtn->onClick.AddListener([self] { if (self) self->StartTryGame(); });
  if (closeBtn) links_ += closeBtn->onClick.AddListener([self] { if (self) self->OnCloseClick(); });
}

// Picks the skin straight away and then plays the draw over it. The result is settled before the
// animation starts, and the delayed call only reveals it.
void TryShopSkinPopup::onShowPopup() {
  // Cleared on each showing, as a value left from an earlier trial would make onHidePopup skip
  // putting the banner back.
  isStartTry = false;
  if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
  if (std::optional<Skin> s = DrawLocked()) {
    skinType = s->_skinType;
    skinName = s->_name;
    // The name is left out here and kept in skinName; the reveal writes it.
    ShowDrawn(*s, nullptr, _description, _avatar);
    if (auto* gc = GameController::Instance()) gc->SetTrySkin(static_cast<int>(skinType));
  }
  // The draw: the ghost and the blocker first, the skin after a moment.
  for (GameObject* g : {title, objBlock}) SetShown(g, true);
  for (Component* c : std::initializer_list<Component*>{skelGhost}) SetShown(c, true);
  // The play button is among the hidden parts, so the trial cannot be started before the skin is
  // revealed.
  for (Component* c : std::initializer_list<Component*>{_name, _description, playBtn, skelChar}) SetShown(c, false);
  if (Vfx) {
    Vfx->gameObject()->SetActive(false);
    Vfx->Play();
  }
  if (skelGhost && skelGhost->AnimationState()) skelGhost->AnimationState()->SetAnimation(0, animName, true);
  // Drops a reveal still pending from an earlier showing, which would otherwise cut this draw
  // short.
  reveal_.Kill();
  Ref<TryShopSkinPopup> self(this);
  reveal_ = Tweens::DelayedCall(kRevealDelay, [self] {
    // The popup may be destroyed before the delay ends.
    if (!self) return;
    if (self->_name) self->_name->setText(self->skinName);
    if (self->skelChar) {
      GameController* gc = GameController::Instance();
      const auto i = static_cast<size_t>(self->skinType);
      const ListSkin& skins = SkinTables::Get().listSkin;
      // The match skeleton list is used here, not the shop's, and the index is checked against its
      // length before it is read.
      TakeSkeleton(*self->skelChar, gc && i < skins.listSkin.size() ? skins.listSkin[i] : "");
    }
    // The mirror image of the setup above: what was shown is hidden and what was hidden is shown.
    // A widget added to one set belongs in the other as well.
    for (GameObject* g : {self->title, self->objBlock}) SetShown(g, false);
    for (Component* c : std::initializer_list<Component*>{self->skelGhost}) SetShown(c, false);
    for (Component* c : std::initializer_list<Component*>{self->_name, self->_description, self->playBtn, self->skelChar})
      SetShown(c, true);
  });
  // The banner gives way to the larger ad while the popup is up; onHidePopup reverses this unless
  // a trial starts.
  AdsManager::HideBanner();
  AdsManager::ShowMRec("try_shop_skin_popup");
}

void TryShopSkinPopup::StartTryGame() {
  // Without energy the trial does not start. The energy popup is opened instead and this one is
  // not hidden, so the drawn skin is kept.
  if (GameRes::getRes(RES_type::ENERGY) <= 0) {
    MenuHooks::Get().TurnOnPopup(false);
    if (PopupManager* pm = PopupManager::Instance()) pm->showPopup<EarnEnergyPopup>();
    return;
  }
  // Has to be set before Hide, because onHidePopup reads it to tell a started trial from a plain
  // close.
  isStartTry = true;
  if (auto* gc = GameController::Instance()) {
    gc->SetLevel(GameRes::GetLevel(Level_type::Normal));
    // A trial is a Survivor night, whatever mode the menu last chose.
    gc->SetMode(GameEnum::GameMode::Survivor);
  }
  if (UIInGame* ui = UIInGame::Instance()) ui->Show();
  Hide();
}

void TryShopSkinPopup::OnCloseClick() {
  Hide();
  AudioManager::Play("ClickSound");
}

void TryShopSkinPopup::onHidePopup() {
  // Keeps the reveal from firing on a popup that has been closed during the draw.
  reveal_.Kill();
  MenuHooks::Get().TurnOnPopup(true);
  // Only a plain close puts the menu's banner back. When the trial starts, the ads are left as
  // they are.
  if (!isStartTry) {
    AdsManager::HideMRec();
    AdsManager::ShowBanner("main");
  }
}

// ---------------------------------------------------------------- lobby trial

void TrySkinPopup::OnEnable() {
  // Listeners are added on enable and cleared in OnDisable as a pair. Without the clearing, a
  // popup enabled twice would run each handler twice per press.
  Ref<TrySkinPopup> self(this);
  if (tryBtn) links_ += tryBtn->onClick.AddListener([self] { if (self) self->TrySkin(); });
  if (freeBtn) links_ += freeBtn->onClick.AddListener([self] { if (self) self->FreeSkin(); });
  if (closeBtn) links_ += closeBtn->onClick.AddListener([self] { if (self) self->OnCloseClick(); });
}

void TrySkinPopup::OnDisable() { links_.Clear(); }

void TrySkinPopup::onShowPopup() {
  if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
  if (std::optional<Skin> s = DrawLocked()) {
    skinType = s->_skinType;
    ShowDrawn(*s, _name, _description, _avatar);
  }
  // The stored flag is 0 until the free trial is used. From then on the same spot offers the ad
  // button.
  const bool free = PlayerPrefsUtil::FreeSkin() == 0;
  SetShown(freeBtn, free);
  SetShown(tryBtn, !free);
}

void TrySkinPopup::FreeSkin() {
  AudioManager::Play("ClickSound");
  // Uses up the one free trial, so the next showing has the ad button.
  PlayerPrefsUtil::SetFreeSkin(1);
  if (auto* gc = GameController::Instance()) gc->SetTrySkin(static_cast<int>(skinType));
  // The avatar is redrawn after SetTrySkin so that it can pick up the trial skin.
  if (UIInGame* ui = UIInGame::CheckInstance()) ui->ResetAvatar();
  Hide();
}

void TrySkinPopup::TrySkin() {
  AudioManager::Play("ClickSound");
  Ref<TrySkinPopup> self(this);
  // The handle is captured because the popup may be gone by the time the ad ends.
  AdsManager::ShowRewarded("try_skin", [self](AdShowStatus status, bool earned) {
    if (status != AdShowStatus::ShowOk || !earned) {
      PopupNoti::ShowNotiRewardAdFailed(status, false);
      return;
    }
    // Counted before the handle is tested: the ad was watched in full, so the quest moves on even
    // if the popup no longer exists.
    GameData::AddMissionProgress(EMission::WatchAds, 1);
    if (!self) return;
    if (auto* gc = GameController::Instance()) gc->SetTrySkin(static_cast<int>(self->skinType));
    if (UIInGame* ui = UIInGame::CheckInstance()) ui->ResetAvatar();
    self->Hide();
  });
}

void TrySkinPopup::OnCloseClick() {
  Hide();
  AudioManager::Play("ClickSound");
}

// Opens the door however the popup is closed, whether by the free trial, the ad or the close
// button, so the match is not left waiting on the player's choice.
void TrySkinPopup::onHidePopup() {
  if (UIInGame* ui = UIInGame::CheckInstance()) ui->OpenDoor();
}

// ---------------------------------------------------------------- templates

SkinShopPopup* SkinShopPopup::Build(GameObject& tab) {
  // Builds the detail panel first and the cells after it, as each cell is handed pointers to the
  // panel's shared widgets.
  auto* page = tab.AddComponent<SkinShopPopup>();
  GameObject* grid = CreateRect("layoutGroup", &tab, {1000, 700});
  popup_kit::Place(grid, {0, 380});
  page->layoutGroup = grid;
  GameObject* panel = popup_kit::Box(&tab, "descriptPanel", {0, -330}, {960, 560}, {0.15f, 0.15f, 0.25f, 0.95f});
  page->descriptPanel = panel;
  // The preview sits in a holder that each skin's offset and scale move.
  GameObject* skinPanel = CreateRect("skinPanel", panel, {220, 260});
  popup_kit::Place(skinPanel, {-330, 80});
  page->skinPanel = skinPanel;
  GameObject* holder = CreateRect("previewHolder", skinPanel, {220, 260});
  // One skeleton serves all cells; SetSkinPreview swaps its data when another skin is looked at.
  auto* preview = CreateRect("previewCharacter", holder, {220, 260})->AddComponent<::SkeletonGraphic>();
  Text* txtName = popup_kit::Label(panel, "txtName", "", {120, 200}, 50, {560, 70});
  Text* descript = popup_kit::Label(panel, "descriptText", "", {120, 110}, 36, {560, 100});
  page->txtPrice = popup_kit::Label(panel, "txtPrice", "", {120, 20}, 44, {300, 60});
  button_look::LabelIcon(page->txtPrice, "icon_gem");
  // The buttons clear of the tab bar, which a phone's banner lifts.
  page->purchaseSkinBtn = popup_kit::Button(panel, "purchaseSkinBtn", "Buy", {120, -110}, {300, 120});
  // Buy, Choose and Equipped share one position. ShowSkinDescription keeps just one of them
  // visible.
  page->chooseSkinBtn = popup_kit::Button(panel, "chooseSkinBtn", "Choose", {120, -110}, {300, 120}, "btn_blue");
  GameObject* equipped = popup_kit::Label(panel, "equippedBtn", "Equipped", {120, -110}, 44, {300, 120})->gameObject();
  page->trySkin = popup_kit::Button(panel, "trySkin", "Try (ad)", {-330, -110}, {260, 110}, "btn_blue");
  page->notEnoughGemPopup = NotEnoughGemPopup::Build(&tab, "notEnoughGemPopup", {0, -330});
  const auto& so = DataManager::Assets().skinDataSO;
  // Without the skin table the page is built with an empty grid.
  const size_t n = so ? so->listSkin.size() : 0;
  for (size_t i = 0; i < n; ++i) {
    const ESkinType type = so->listSkin[i]._skinType;
    // Three columns, rows going down. Index 4 is column 1, row 1: x = -330 + 330 = 0 and y = 170 -
    // 340 = -170.
    Button* b = popup_kit::Button(grid, "skin" + TypeName(type), "",
                                  {-330.0f + 330.0f * static_cast<float>(i % 3), 170.0f - 340.0f * static_cast<float>(i / 3)},
                                  {300, 320}, "skin_cell");
    auto* cell = b->gameObject()->AddComponent<ChooseSkinBtn>();
    cell->skinType = type;
    cell->glowBox = popup_kit::Box(b->gameObject(), "glowBox", {0, 0}, {300, 320}, {1, 0.9f, 0.3f, 0.3f});
    cell->objSelect = popup_kit::Label(b->gameObject(), "objSelect", "v", {120, 130}, 40, {40, 40})->gameObject();
    cell->_avatar = CreateImage("_avatar", b->gameObject(), {180, 180});
    // The picture covers much of the cell, so it lets presses through to the button beneath.
    cell->_avatar->raycastTarget = false;
    popup_kit::Place(cell->_avatar->gameObject(), {0, 30});
    cell->_name = popup_kit::Label(b->gameObject(), "_name", "", {0, -90}, 34, {280, 50});
    GameObject* price = CreateRect("price", b->gameObject(), {280, 50});
    popup_kit::Place(price, {0, -135});
    // The price in gems: the gem close beside the number.
    cell->_skinPriceText = popup_kit::Label(price, "_skinPriceText", "", {0, 0}, 32, {150, 50});
    button_look::LabelIcon(cell->_skinPriceText, "icon_gem");
    // Every cell starts out as locked, with price and padlock. DisplaySkin clears this for the
    // unlocked ones.
    cell->ActivePrice(true);
    // The buttons and labels from here on belong to the page and are the same for every cell, so
    // the last cell pressed decides what they show.
    cell->purchaseBtn = page->purchaseSkinBtn;
    cell->chooseBtn = page->chooseSkinBtn;
    cell->equippedBtn = equipped;
    cell->skinPriceText = page->txtPrice;
    cell->descriptText = descript;
    cell->txtName = txtName;
    cell->previewCharacter = preview;
    cell->glowBox->SetActive(false);
    cell->objSelect->SetActive(false);
    page->chooseSkinBtns.push_back(cell);
    b->gameObject()->SetActive(false);  // shown one a frame as the tab opens
  }
  return page;
}

namespace skin_shop {

// Registers a builder for each trial popup. The builders only create widgets and store the
// pointers; listeners are added later by the popup classes themselves.
void RegisterTemplates() {
  popup_kit::Register("TrySkinPopup", [](GameObject& root) {
    auto* popup = root.AddComponent<TrySkinPopup>();
    popup->isCache = true;
    GameObject* panel = popup_kit::Panel(root, "Try a skin", {860, 900});
    popup->_avatar = CreateImage("_avatar", panel, {260, 260});
    popup_kit::Place(popup->_avatar->gameObject(), {0, 150});
    popup->_name = popup_kit::Label(panel, "_name", "", {0, -20}, 48);
    popup->_description = popup_kit::Label(panel, "_description", "", {0, -100}, 34, {760, 80});
    popup->freeBtn = popup_kit::Button(panel, "freeBtn", "Try free", {0, -250}, {340, 120});
    // Placed exactly over the free button, since onShowPopup shows only one of the two.
    popup->tryBtn = popup_kit::Button(panel, "tryBtn", "Try (ad)", {0, -250}, {340, 120}, "btn_blue");
    popup->closeBtn = popup_kit::Button(panel, "closeBtn", "Close", {0, -380}, {300, 100}, "btn_red");
  });
  popup_kit::Register("TryShopSkinPopup", [](GameObject& root) {
    auto* popup = root.AddComponent<TryShopSkinPopup>();
    popup->isCache = true;
    GameObject* panel = popup_kit::Panel(root, "Your trial skin", {860, 900});
    popup->_avatar = CreateImage("_avatar", panel, {120, 120});
    popup_kit::Place(popup->_avatar->gameObject(), {-300, 300});
    // The ghost and the character share one spot, and the reveal swaps the first for the second.
    GameObject* ghost = CreateRect("skelGhost", panel, {260, 260});
    popup_kit::Place(ghost, {0, 150});
    popup->skelGhost = ghost->AddComponent<::SkeletonGraphic>();
    popup->skelGhost->skeletonDataAsset = SkeletonData::Load("anim/skin_ghost");
    GameObject* character = CreateRect("skelChar", panel, {260, 260});
    popup_kit::Place(character, {0, 150});
    popup->skelChar = character->AddComponent<::SkeletonGraphic>();
    Image* vfx = CreateImage("Vfx", panel, {320, 320}, "skin_vfx");
    // The effect lies across the panel's centre and must not take presses.
    vfx->raycastTarget = false;
    popup_kit::Place(vfx->gameObject(), {0, 150});
    popup->Vfx = vfx->gameObject()->AddComponent<ParticleFx>();
    vfx->gameObject()->SetActive(false);
    // Stands where the name will be, so the reveal has to hide it when the name is shown.
    popup->title = popup_kit::Label(panel, "title", "Drawing...", {0, -20}, 48)->gameObject();
    popup->_name = popup_kit::Label(panel, "_name", "", {0, -20}, 48);
    popup->_description = popup_kit::Label(panel, "_description", "", {0, -100}, 34, {760, 80});
    popup->playBtn = popup_kit::Button(panel, "playBtn", "Play", {0, -250}, {340, 120});
    popup->closeBtn = popup_kit::Button(panel, "closeBtn", "Close", {0, -380}, {300, 100}, "btn_red");
    // A nearly clear image stretched over the whole popup, there to keep presses off the buttons
    // during the draw, Close included. The reveal hides it.
    GameObject* block = CreateImage("objBlock", &root, {0, 0}, "", {0, 0, 0, 0.01f})->gameObject();
    block->GetComponent<RectTransform>()->Stretch();
    popup->objBlock = block;
  });
}

}  // namespace skin_shop
