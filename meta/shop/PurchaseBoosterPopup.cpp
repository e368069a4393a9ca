/*
 * Sells boosters for gems and plays the machine that appears to make them. A click on a slot picks
 * a row of the booster table, plus and minus set the quantity, and PurchaseItem charges the gems
 * and stores the new stock before it starts the coroutine. The sequence is therefore only a show,
 * and leaving the page half-way loses nothing. While it runs, running_ refuses another purchase
 * and lets Update count down; OnDisable stops it and OnEnable puts the page back in its resting
 * look.
 */
#include "meta/shop/PurchaseBoosterPopup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/enum_names.h"
#include "engine/core/time.h"
#include "engine/ui/ui_tweens.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/PopupManager.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/PopupKit.h"
#include "meta/shop/ShopPanels.h"
#include "sdk/analytics/TrackingData.h"

using namespace engine;

namespace {
std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
  // hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// ---------------------------------------------------------------- slot

void ItemBooster::Start() {
  Ref<ItemBooster> self(this);
  if (btnBooster)
    links_ += btnBooster->onClick.AddListener([self] {
      // The callback and the index are read at the click, so InitBooster may set or replace them
      // after Start has linked the button.
      if (self && self->cbClickBooster) self->cbClickBooster(self->index);
    });
}

void ItemBooster::InitBooster(const std::string& sprIcon, const std::string& sprBg, int value, int i,
                              std::function<void(int)> cb) {
  if (iconBooster) iconBooster->setSprite(sprIcon);
  if (bgBooster) bgBooster->setSprite(sprBg);
  RefreshBooster(value);
  cbClickBooster = std::move(cb);
  index = i;
}

void ItemBooster::ActiveBooster(bool value) {
  if (Glow) Glow->SetActive(value);
}

void ItemBooster::RefreshBooster(int value) {
  if (txtValue) txtValue->setText(std::to_string(value));
}

// ---------------------------------------------------------------- page

void PurchaseBoosterPopup::Start() {
  Ref<PurchaseBoosterPopup> self(this);
  if (btnPurchaseBooster) links_ += btnPurchaseBooster->onClick.AddListener([self] { if (self) self->PurchaseItem(); });
  if (btnPlusBooster) links_ += btnPlusBooster->onClick.AddListener([self] { if (self) self->PlusBooster(); });
  if (btnMinusBooster) links_ += btnMinusBooster->onClick.AddListener([self] { if (self) self->MinusBooster(); });
  // Until this is set, OnEnable only resets the machine; the first fill of the slots is left to
  // InitBooster below.
  started_ = true;
  InitBooster();
}

// Seconds are rounded up and held at zero: 2.3 s left reads 3, and a late frame never shows a
// negative number. A shownSeconds_ of -1 matches no possible value, so it forces the first write.
void PurchaseBoosterPopup::Update() {
  if (!running_ || !txtStatus) return;
  // Rewritten only when the whole second changes.
  const int left = std::max(0, static_cast<int>(std::ceil(doneAt_ - Time::time())));
  if (left == shownSeconds_) return;
  shownSeconds_ = left;
  txtStatus->setText(popup_kit::Localized("booster_making", {std::to_string(making_), std::to_string(left)}));
}

void PurchaseBoosterPopup::OnEnable() {
  // A tab switch stops the machine's sequence half-way: the page comes back usable.
  ResetMachine();
  if (started_) RefreshBooster();
}

void PurchaseBoosterPopup::OnDisable() {
  // The shake in tw_scale loops without end and is not stopped by ending the coroutine, so the
  // tweens are killed by hand. They stay at whatever value they had reached; ResetMachine restores
  // the look on the next enable.
  for (Tween* t : {&fade_, &lever_, &cookScale_, &cookJump_, &tw_scale}) t->Kill();
  StopAllCoroutines();
  // A stopped coroutine cannot reach its own last line, so the flag is cleared here.
  running_ = false;
}

void PurchaseBoosterPopup::ResetMachine() {
  running_ = false;
  if (objBlock) objBlock->SetActive(false);
  if (canvasGroupAddBooster) canvasGroupAddBooster->setAlpha(1);
  if (objSwitch) objSwitch->transform().setLocalRotation(0);
  if (boosterCook) {
    boosterCook->gameObject()->SetActive(false);
    boosterCook->transform().setLocalScale({1, 1, 1});
  }
  if (skel) skel->transform().setLocalScale({1, 1, 1});
  popup_kit::SetShown(txtStatus, false);
  shownSeconds_ = -1;
}

void PurchaseBoosterPopup::InitBooster() {
  // A table already set on the page wins, then the popup manager's, then the one from the loaded
  // assets.
  if (!boostItemSO) {
    PopupManager* pm = PopupManager::Existing();
    boostItemSO = pm && pm->boostItemSO ? pm->boostItemSO : DataManager::Assets().boostItemSO.get();
  }
  if (!boostItemSO) return;
  Ref<PurchaseBoosterPopup> self(this);
  // The shorter list sets the count: four slots and three rows fill three slots. The slot pointers
  // are used unchecked, so the list must hold no null.
  for (size_t i = 0; i < itemBoosters.size() && i < boostItemSO->listBoostItem.size(); ++i) {
    const BoostItem& row = boostItemSO->listBoostItem[i];
    itemBoosters[i]->InitBooster(row.iconBooster, row.bgBooster, GameData::GetBoosterItemNumber(row.boostItem),
                                 static_cast<int>(i), [self](int index) {
                                   if (self) self->OnClickBooster(index);
                                 });
  }
  currentBoosterIndex = 0;
  // This points into the table's own list, so that list must not be resized or replaced while the
  // page uses it.
  currentBoostItem = boostItemSO->listBoostItem.empty() ? nullptr : &boostItemSO->listBoostItem[0];
  if (skel) skel->SetSlotsToSetupPose();
  RefreshBooster();
  InitCurrentBooster();
}

void PurchaseBoosterPopup::OnClickBooster(int index) {
  if (!boostItemSO || index < 0 || index >= static_cast<int>(boostItemSO->listBoostItem.size())) return;
  currentBoosterIndex = index;
  currentBoostItem = &boostItemSO->listBoostItem[static_cast<size_t>(index)];
  RefreshBooster();
  InitCurrentBooster();
}

// Turns every glow off and rereads the stock from the saved data. InitBooster and OnClickBooster
// call InitCurrentBooster afterwards, which lights the chosen slot; the other order would switch
// it off again.
void PurchaseBoosterPopup::RefreshBooster() {
  if (!boostItemSO) return;
  for (size_t i = 0; i < itemBoosters.size() && i < boostItemSO->listBoostItem.size(); ++i) {
    itemBoosters[i]->ActiveBooster(false);
    itemBoosters[i]->RefreshBooster(GameData::GetBoosterItemNumber(boostItemSO->listBoostItem[i].boostItem));
  }
  if (txtDes && currentBoostItem) txtDes->setText(popup_kit::Localized(EnumName(currentBoostItem->boostItem)));
  ClearAnim(1);
}

void PurchaseBoosterPopup::InitCurrentBooster() {
  currentBoosterNumber = minBooster;
  UpdateBoosterNumber();
  if (boosterCook && currentBoostItem) {
    boosterCook->gameObject()->SetActive(false);
    // The carried icon borrows the slot class for its pictures only: with a null callback, a click
    // on it does nothing.
    boosterCook->InitBooster(currentBoostItem->iconBooster, currentBoostItem->bgBooster, 0, 0, nullptr);
  }
  if (currentBoosterIndex < static_cast<int>(itemBoosters.size()))
    itemBoosters[static_cast<size_t>(currentBoosterIndex)]->ActiveBooster(true);
  if (txtPrice) txtPrice->setText(std::to_string(UnitPrice()));
}

void PurchaseBoosterPopup::InitBoosterNumber() {
  currentBoosterNumber = minBooster;
  UpdateBoosterNumber();
}

// With a unit price of 40 and a quantity of 3 the price reads 120. At the default limits of 1 and
// 5, minus is disabled at 1 and plus at 5.
void PurchaseBoosterPopup::UpdateBoosterNumber() {
  if (txtBoosterNumber) txtBoosterNumber->setText(std::to_string(currentBoosterNumber));
  if (txtPrice) txtPrice->setText(std::to_string(currentBoosterNumber * UnitPrice()));
  if (btnMinusBooster) btnMinusBooster->setInteractable(minBooster < currentBoosterNumber);
  if (btnPlusBooster) btnPlusBooster->setInteractable(currentBoosterNumber < maxBooster);
}

void PurchaseBoosterPopup::PlusBooster() {
  currentBoosterNumber = std::min(currentBoosterNumber + 1, maxBooster);
  UpdateBoosterNumber();
}

void PurchaseBoosterPopup::MinusBooster() {
  currentBoosterNumber = std::max(currentBoosterNumber - 1, minBooster);
  UpdateBoosterNumber();
}

void PurchaseBoosterPopup::PurchaseItem() {
  if (!currentBoostItem || running_) return;
  const EventParams params = {
      {TrackingData::Params::Name, Lower(EnumName(static_cast<EBoostItem>(currentBoosterIndex)))},
      {TrackingData::Params::LevelId, TrackingData::FormatLevel(GameRes::GetLevel(Level_type::Normal))}};
  // The click is logged before the balance check, so attempts without enough gems count too; the
  // success event follows only once the gems suffice.
  TrackingData::LogEvent(TrackingData::UIBooster::BoosterBuyClick, params);
  const int cost = UnitPrice() * currentBoosterNumber;
  if (GameRes::getRes(RES_type::GEM) < cost) {
    if (notEnoughGemPopup) notEnoughGemPopup->SetActive(true);
    return;
  }
  TrackingData::LogEvent(TrackingData::UIBooster::BoosterBuySuccess, params);
  GameRes::AddRes(RES_type::GEM, -cost, "gem_buy_booster_main");
  MenuHooks::Get().UpdateTopUI();
  GameData::AddMissionProgress(EMission::UseGem, cost);
  const EBoostItem kind = currentBoostItem->boostItem;
  // This is the new total, not the amount bought: owning 2 and buying 3 stores 5. The slot goes on
  // showing 2 until the coroutine writes the 5 at the drop.
  const int stock = GameData::GetBoosterItemNumber(kind) + currentBoosterNumber;
  GameData::SetBoosteItemNumber(kind, stock);
  StartCoroutine(IE_PurchaseBooster(stock));
}

void PurchaseBoosterPopup::ClearAnim(int track) {
  if (skel && skel->AnimationState()) skel->AnimationState()->ClearTrack(track);
}

void PurchaseBoosterPopup::PlayAnim(const std::string& animName, bool loop, int track, float timeScale) {
  if (!skel || !skel->AnimationState()) return;
  // The speed belongs to the whole skeleton, not to the track, so it also holds for whatever plays
  // on other tracks.
  skel->timeScale = timeScale;
  skel->AnimationState()->SetAnimation(track, animName, loop);
}

// Expects the purchase to be paid and stored already; currentItemNumber is the total to show at
// the end. At time scale 1 the shake starts at 0.25 s, the machine opens at 10.1 s, the lever
// returns at 13.3 s, the icon starts to drop at 13.8 s and lands at 14.3 s.
Task PurchaseBoosterPopup::IE_PurchaseBooster(int currentItemNumber) {
  running_ = true;
  Ref<PurchaseBoosterPopup> self(this);
  // 1. The machine opens.
  if (canvasGroupAddBooster) {
    Ref<ui::CanvasGroup> g(canvasGroupAddBooster);
    fade_ = Tweens::To([g] { return g ? g->alpha() : 0.0f; }, [g](float a) { if (g) g->setAlpha(a); }, 0.0f, 0.5f)
                .SetEase(Ease::Linear);
  }
  if (objNotify) objNotify->SetActive(false);
  // The effect stays shown after a run, so it is switched off and on to start over; the other
  // effects below are treated alike.
  popup_kit::SetShown(vfxStart, false);
  popup_kit::SetShown(vfxStart, true);
  if (objSwitch) lever_ = Tweens::Rotate(objSwitch->transform(), -60, 0.25f);
  if (objBlock) objBlock->SetActive(true);
  // What the machine is doing, counted down to the drop, over the faded page.
  making_ = currentBoosterNumber;
  // This sum mirrors the waits below and must change with them. Only the two animation stretches
  // scale: _timeScale 2 gives 5.05 + 1.6 + 1 = 7.65 s.
  doneAt_ = Time::time() + 0.25f + (10.1f / _timeScale - 0.25f) + 3.2f / _timeScale + 0.5f + 0.5f;
  shownSeconds_ = -1;
  popup_kit::SetShown(txtStatus, true);
  // Writes the text at once rather than leaving the label stale until the next frame; it needs
  // running_ to be set already.
  Update();
  if (skel) skel->SetSlotsToSetupPose();
  ClearAnim(0);
  PlayAnim(animOpen, false, 1, _timeScale);
  AudioManager::Play("ui_shop_create");
  co_await WaitSeconds(0.25f);
  // 2. It shakes while the booster is made, the icon riding on its bone.
  if (skel) {
    Ref<ui::SkeletonGraphic> machine(skel);
    // Height shrinks as width grows: at 1.025 wide the machine is 0.975 high, then it swings back.
    tw_scale = Tweens::To(
                   [machine] { return machine ? machine->transform().localScale().x : 1.0f; },
                   [machine](float s) { if (machine) machine->transform().setLocalScale({s, 2 - s, 1}); }, 1.025f, 0.25f)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetEase(Ease::Linear);
  }
  // Fixed from here on, so the icon's target and the refreshed count belong to the same slot even
  // if the selection changes.
  const size_t slot = static_cast<size_t>(currentBoosterIndex);
  if (boosterCook) {
    if (boneFollow) boosterCook->transform().SetParent(boneFollow, false);
    boosterCook->transform().setLocalPosition({0, 0, 0});
    boosterCook->transform().setLocalScale({1.15f, 1.15f, 1});
    boosterCook->gameObject()->SetActive(true);
  }
  if (VFXOwnBooster && slot < itemBoosters.size())
    VFXOwnBooster->transform().setPosition(itemBoosters[slot]->transform().position());
  // The 0.25 s already waited is taken off, so the opening falls at 10.1 s over the time scale.
  co_await WaitSeconds(10.1f / _timeScale - 0.25f);
  // 3. It opens.
  popup_kit::SetShown(vfxOpen, false);
  popup_kit::SetShown(vfxOpen, true);
  // The shake has to end before the scale is reset, or its next step would overwrite the reset.
  tw_scale.Kill();
  if (skel) skel->transform().setLocalScale({1, 1, 1});
  co_await WaitSeconds(3.2f / _timeScale);
  // 4. The lever goes back.
  if (objSwitch) lever_ = Tweens::Rotate(objSwitch->transform(), 0, 0.25f);
  co_await WaitSeconds(0.5f);
  // 5. The booster drops into its slot.
  if (boosterCook && slot < itemBoosters.size()) {
    // The icon keeps its place on screen while changing parent, so the move to local zero carries
    // it from the machine into the slot.
    boosterCook->transform().SetParent(&itemBoosters[slot]->transform(), true);
    cookScale_ = Tweens::Scale(boosterCook->transform(), 1.0f, 0.5f).SetEase(Ease::Linear);
    cookJump_ = Tweens::LocalMove(boosterCook->transform(), {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
  }
  co_await WaitSeconds(0.5f);
  if (!self) co_return;
  // Closing plays at normal speed whatever _timeScale is, which also undoes the speed set for the
  // opening.
  PlayAnim(animClose, false, 1, 1);
  popup_kit::SetShown(VFXOwnBooster, false);
  popup_kit::SetShown(VFXOwnBooster, true);
  if (objNotify) objNotify->SetActive(true);
  if (boosterCook) boosterCook->gameObject()->SetActive(false);
  if (slot < itemBoosters.size()) itemBoosters[slot]->RefreshBooster(currentItemNumber);
  if (canvasGroupAddBooster) {
    Ref<ui::CanvasGroup> g(canvasGroupAddBooster);
    fade_ = Tweens::To([g] { return g ? g->alpha() : 1.0f; }, [g](float a) { if (g) g->setAlpha(a); }, 1.0f, 0.5f)
                .SetEase(Ease::Linear);
  }
  if (objBlock) objBlock->SetActive(false);
  popup_kit::SetShown(txtStatus, false);
  running_ = false;
}

// ---------------------------------------------------------------- popup

void BoosterPopup::onCreatePopup() {
  if (starterPack) starterPack->Initialize();
}

void BoosterPopup::onShowPopup() {
  // Only the first child is animated, and the count check keeps GetChild(0) from being asked of an
  // empty popup.
  if (transform().childCount() > 0) UIAnimation::ScaleAnim(*transform().GetChild(0));
}
