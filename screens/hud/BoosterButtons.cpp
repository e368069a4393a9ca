/*
 * Runs the in-match booster column: building it, choosing which buttons a level shows, and
 * spending, cooling down and refilling each booster. A tap reaches a button's Action, which goes
 * through Spend when there is stock: the stock drops, the subclass's Use applies the effect and
 * the cool-down locks the button. With no stock, Action opens the refill popup or, for the shield,
 * a rewarded ad. Build must create the buttons before TutBoosterCtrl::Initialize can prepare them
 * for a match. Repair has no stock and stays outside the list that Initialize and the fold handle.
 */
#include "screens/hud/BoosterButtons.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/data/MutilLanguage.h"
#include "foundation/data/PlayerPrefsUtil.h"
#include "foundation/framework/PopupManager.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/IngameInappPopup.h"
#include "screens/hud/MatchPopups.h"
#include "screens/hud/UIInGame.h"
#include "screens/menu/PopupNoti.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;
using namespace engine::ui;
using GameState = GameEnum::GameState;

namespace booster_bar {

std::string LowerName(EBoostItem item) {
  std::string s(EnumName(item));
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace booster_bar

namespace {

void SetShowPopupFlag(bool isShow) {
  // Opens and closes are passed on one for one, so each checkShow(true) needs a matching
  // checkShow(false).
  if (auto* gc = GameController::Instance()) isShow ? gc->OpenPopupGuard() : gc->ClosePopupGuard();
}

void TutHandOff() {
  if (UIInGame* ui = UIInGame::CheckInstance()) ui->TutBooster(0);
}

}  // namespace

// ---------------------------------------------------------------- cool-down

void BoosterCooldown::Start(Image* fill, Button* button) {
  // Stores the end time rather than counting down, so no frame has to run in between for the
  // remaining time to be right.
  end_ = Time::time() + kSeconds;
  running_ = true;
  if (fill) fill->setFillAmount(1);
  if (button) button->setInteractable(false);
}

void BoosterCooldown::Reset(Image* fill, Button* button) {
  running_ = false;
  if (fill) fill->setFillAmount(0);
  if (button) button->setInteractable(true);
}

void BoosterCooldown::Step(Image* fill, Button* button) {
  // An idle cool-down touches nothing, so a button disabled for another reason is not switched
  // back on each frame.
  if (!running_) return;
  const float left = end_ - Time::time();
  if (left <= 0) {
    running_ = false;
    if (fill) fill->setFillAmount(0);
    if (button) button->setInteractable(true);
    return;
  }
  // The overlay shrinks with the remaining share: 12 s left of 30 gives 0.4.
  if (fill) fill->setFillAmount(left / kSeconds);
}

// ---------------------------------------------------------------- the booster buttons

void BaseBooster::Awake() {
  if (shieldBtn) links_ += shieldBtn->onClick.AddListener([this] { Action(); });
  // Refills are announced for a booster kind, and CheckNumText lets only the button of that kind
  // refresh its label.
  refillLink_ = IngameInappPopup::UpdateBoosterUI.Connect([this](EBoostItem item) { CheckNumText(item); });
}

void BaseBooster::OnEnable() {
  // Shown again (the fold): the cool-down runs on where the clock is.
  cooldown_.Step(fill, shieldBtn);
  UpdateNumText();
}

void BaseBooster::StartMatch() {
  // Clears what the last match left running; unlike OnEnable, which carries a cool-down on.
  cooldown_.Reset(fill, shieldBtn);
  UpdateNumText();
}

void BaseBooster::Update() { cooldown_.Step(fill, shieldBtn); }

void BaseBooster::UpdateNumText() {
  if (!numberText) return;
  const int n = GameData::GetBoosterItemNumber(boostItem);
  // A plus sign replaces the zero, as a tap on an empty booster offers more of it.
  numberText->setText(n == 0 ? std::string("<size=70>+</size>") : std::to_string(n));
}

void BaseBooster::CheckNumText(EBoostItem item) {
  if (item == boostItem) UpdateNumText();
}

void BaseBooster::OnFill() { cooldown_.Start(fill, shieldBtn); }

void BaseBooster::checkShow(bool isShow) { SetShowPopupFlag(isShow); }

void BaseBooster::Spend() {
  // Expects at least one in stock, which both Action methods check first. The label is refreshed
  // after the stock has changed, and the first-use flag is written once and then left alone.
  TrackingData::TrackingBooster(booster_bar::LowerName(boostItem), 1);
  GameData::AddBoostItemNumber(boostItem, -1);
  Use();
  OnFill();
  UpdateNumText();
  if (PlayerPrefs::GetInt(FirstUseKey(), 0) == 0) PlayerPrefs::SetInt(FirstUseKey(), 1);
}

void BaseBooster::Action() {
  AudioManager::Play("booster_use");
  // The cool-down is not tested here: while it runs, the button is not interactable and its click
  // does not arrive.
  if (GameData::GetBoosterItemNumber(boostItem) >= 1) {
    Spend();
    return;
  }
  auto* gc = GameController::Instance();
  // A paused match gets no refill popup, while a booster in stock has already been spent above.
  if (gc && gc->gameState == GameState::Pause) return;
  IngameInappPopup::RegisterTemplate();
  PopupManager* pm = match_popups::Manager();
  if (!pm) return;
  if (auto* popup = pm->showPopup<IngameInappPopup>()) popup->ChangeBoosterType(boostItem);
}

void BurnBtn::Use() {
  // The effect belongs to the event's listeners. The stock has already dropped by now, even if
  // nobody is subscribed.
  if (BurnBoss.HasSubscribers()) BurnBoss.Raise();
}

void StunBtn::Use() {
  if (StunBoss.HasSubscribers()) StunBoss.Raise();
}

void ChangeTargetBtn::Use() {
  if (X2GunSpeed.HasSubscribers()) X2GunSpeed.Raise();
}

void ShieldBtn::StartMatch() {
  // The shield tutorial's first shield is free, once a match (not at every unfold).
  if (PlayerPrefsUtil::CheckTutShield() == 0 && GameData::GetBoosterItemNumber(boostItem) == 0)
    GameData::SetBoosteItemNumber(boostItem, 1);
  // Runs after the gift, so the label is drawn with the new stock of 1 and the ad icon stays
  // hidden.
  BaseBooster::StartMatch();
}

void ShieldBtn::UpdateNumText() {
  const int n = GameData::GetBoosterItemNumber(boostItem);
  if (numberText) numberText->setText(std::to_string(n));
  // The ad icon and the number share one spot on the button, so exactly one of them is switched
  // on.
  ActiveObjAds(n == 0);
}

void ShieldBtn::ActiveObjAds(bool value) {
  if (objAds) objAds->SetActive(value);
  if (objNumber) objNumber->SetActive(!value);
}

void ShieldBtn::Use() {
  if (auto* gc = GameController::Instance()) gc->ShieldMyHome();
  TutHandOff();
}

void ShieldBtn::Action() {
  AudioManager::Play("booster_use");
  if (GameData::GetBoosterItemNumber(boostItem) >= 1) {
    Spend();
    return;
  }
  // The button may be destroyed while the ad plays, so the callback holds a Ref and checks it
  // before starting the cool-down. The earned shield is still raised without the button.
  Ref<ShieldBtn> self(this);
  AdsManager::ShowRewarded("ingame_shield", [self](AdShowStatus status, bool earned) {
    if (status != AdShowStatus::ShowOk || !earned) {
      PopupNoti::ShowNotiRewardAdFailed(status, false);
      return;
    }
    // This path leaves the stock alone and reports 0, where Spend reports 1. It names DoorShield
    // directly because the button's own field may be gone.
    TrackingData::TrackingBooster(booster_bar::LowerName(EBoostItem::DoorShield), 0);
    if (auto* gc = GameController::Instance()) gc->ShieldMyHome();
    if (self) self->OnFill();
  });
}

// ---------------------------------------------------------------- repair

void RepairBtn::Awake() {
  if (repairBtn) links_ += repairBtn->onClick.AddListener([this] { Action(); });
}

// Every enable makes repair ready again. The fold does not trigger this, as Build leaves repair
// out of boosterBtn.
void RepairBtn::OnEnable() { cooldown_.Reset(fill, repairBtn); }

void RepairBtn::Update() { cooldown_.Step(fill, repairBtn); }

void RepairBtn::Action() {
  TrackingData::TrackingBooster("repair", 1);
  AudioManager::Play("booster_use");
  if (auto* gc = GameController::Instance()) gc->RepairMyHome();
  OnFill();
  // Only the first repair sets the flag and moves the tutorial on. Initialize reads the same flag
  // to let the shield show in level 1.
  if (PlayerPrefsUtil::CheckTutRepair() == 0) {
    PlayerPrefsUtil::SetCheckTutRepair(1);
    TutHandOff();
  }
}

void RepairBtn::OnFill() { cooldown_.Start(fill, repairBtn); }

void RepairBtn::checkShow(bool isShow) { SetShowPopupFlag(isShow); }

// ---------------------------------------------------------------- the bar

void TutBoosterCtrl::Start() {
  if (btnMore) {
    links_ += btnMore->onClick.AddListener([this] { OnClickMore(); });
    // Until this has run, TurnArrow does nothing; that does no harm, as the arrow is built upright
    // and isMore begins as true.
    if (btnMore->transform().childCount() > 0) arrow = btnMore->transform().GetChild(0);
  }
}

void TutBoosterCtrl::Initialize() {
  const int normal = GameRes::GetLevel(Level_type::Normal);
  allowed.assign(boosterBtn.size(), false);
  for (size_t i = 0; i < boosterBtn.size(); ++i) {
    // Slot 0 is the shield. In level 1 it needs the repair tutorial done, from level 2 it always
    // shows, and the others join from level 3.
    allowed[i] = i == 0 ? (PlayerPrefsUtil::CheckTutRepair() == 1 || normal > 1) : normal > 2;
    match_popups::SetShown(boosterBtn[i]->gameObject(), allowed[i]);
    // Hidden buttons are reset too, so none carries an old cool-down into the match.
    boosterBtn[i]->StartMatch();
  }
  isMore = true;
  TurnArrow();
}

void TutBoosterCtrl::TurnArrow() {
  if (!arrow) return;
  Vec3 s = arrow->localScale();
  // Only the height is mirrored; the scale's other two axes keep their values.
  arrow->setLocalScale({s.x, isMore ? 1.0f : -1.0f, s.z});
}

void TutBoosterCtrl::UpdateBoosterUI() {
  for (BaseBooster* b : boosterBtn) b->UpdateNumText();
}

void TutBoosterCtrl::OnClickMore() {
  // The fold hides and shows what the night allows, nothing more.
  isMore = !isMore;
  // Before Initialize, allowed is empty and the size check keeps every button hidden. Unfolding
  // re-enables the buttons, and their OnEnable catches up: 10 s left before a 4 s fold gives 6 s.
  for (size_t i = 0; i < boosterBtn.size(); ++i)
    match_popups::SetShown(boosterBtn[i]->gameObject(), isMore && i < allowed.size() && allowed[i]);
  TurnArrow();
}

void TutBoosterCtrl::checkShow(bool isShow) { SetShowPopupFlag(isShow); }

// ---------------------------------------------------------------- layout

namespace booster_bar {
namespace {

struct Slot {
  Button* button;
  Image* fill;
  Text* number;
};

// A round button with its picture, the dark cool-down overlay and the stock label.
Slot MakeSlot(GameObject* bar, const std::string& name, Vec2 at, const std::string& sprite) {
  Button* b = match_popups::PlainButton(name, bar, {150, 150}, at, sprite);
  Image* fill = CreateImage("fill", b->gameObject(), {150, 150}, "", {0, 0, 0, 0.6f});
  // The overlay covers the whole button and would otherwise catch its taps.
  fill->raycastTarget = false;
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Vertical;
  fill->setFillAmount(0);
  Text* number = match_popups::Label("numberText", b->gameObject(), {90, 60}, {50, -50}, 40);
  number->alignment = TextAnchor::MiddleCenter;
  return {b, fill, number};
}

template <typename B>
B* MakeBooster(GameObject* bar, const std::string& name, Vec2 at, EBoostItem item, const std::string& sprite) {
  Slot s = MakeSlot(bar, name, at, sprite);
  // The booster sits on the button's own object, so hiding that object takes the overlay and label
  // with it.
  auto* booster = s.button->gameObject()->AddComponent<B>();
  booster->boostItem = item;
  booster->shieldBtn = s.button;
  booster->fill = s.fill;
  booster->numberText = s.number;
  return booster;
}

}  // namespace

TutBoosterCtrl* Build(GameObject* hud) {
  // A column at the bottom left, where the booster hints of the first matches point.
  GameObject* bar = CreateRect("tutBoosterCtrl", hud, {200, 200});
  auto* rt = bar->GetComponent<RectTransform>();
  rt->setAnchors({0.5f, 0}, {0.5f, 0});
  rt->setAnchoredPosition({-420, 0});
  auto* ctrl = bar->AddComponent<TutBoosterCtrl>();
  // The bar's centre sits on the screen's bottom edge: positions inside it are
  // heights above that edge, where the hints of the first matches point.
  auto at = [](float y) { return Vec2{0, y}; };
  // From repair upwards the centres are 190 apart, which leaves 40 between buttons 150 high.
  ctrl->btnMore = match_popups::PlainButton("btnMore", bar, {120, 90}, at(320), "btn_more");
  Text* arrow = match_popups::Label("arrow", ctrl->btnMore->gameObject(), {100, 80}, {0, 0}, 56);
  arrow->setText("^");
  arrow->alignment = TextAnchor::MiddleCenter;
  Slot rs = MakeSlot(bar, "RepairBtn", at(500), "booster_repair");
  auto* repair = rs.button->gameObject()->AddComponent<RepairBtn>();
  repair->repairBtn = rs.button;
  repair->fill = rs.fill;
  rs.number->gameObject()->SetActive(false);  // no stock
  auto* shield = MakeBooster<ShieldBtn>(bar, "ShieldBtn", at(690), EBoostItem::DoorShield, "booster_shield");
  Image* ads = match_popups::Picture("objAds", shield->gameObject(), {70, 50}, {50, -50}, "icon_ads");
  shield->objAds = ads->gameObject();
  shield->objNumber = shield->numberText->gameObject();
  // The shield must be pushed first, because Initialize applies its looser level rule to index 0.
  ctrl->boosterBtn.push_back(shield);
  ctrl->boosterBtn.push_back(MakeBooster<BurnBtn>(bar, "BurnBtn", at(880), EBoostItem::BurnBosses, "booster_burn"));
  ctrl->boosterBtn.push_back(MakeBooster<StunBtn>(bar, "StunBtn", at(1070), EBoostItem::StunBosses, "booster_stun"));
  ctrl->boosterBtn.push_back(
      MakeBooster<ChangeTargetBtn>(bar, "ChangeTargetBtn", at(1260), EBoostItem::X2WeaponsSpeed, "booster_x2speed"));
  return ctrl;
}

}  // namespace booster_bar
