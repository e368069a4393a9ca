/*
 * Shows one reward list in a row of cells and hands control back to its opener once, however the
 * popup is closed. The caller shows the popup and then calls SetData, which fills the cells and
 * keeps the callback in OnHide. Claiming takes the callback through ClosePopup; another kind of
 * hide takes it through onHidePopup, a frame later. Whichever comes first empties OnHide, and
 * Finish tells the menu before the callback runs.
 */
#include "meta/rewards/RewardPopup.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/templates.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_tweens.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/rewards/MenuHooks.h"

using namespace engine;
using namespace engine::ui;

void BaseItemReward::InitSpinItem(const std::string& icon, int value, float xAngle, float yAngle, float zAngle) {
  (void)xAngle;
  (void)yAngle;
  if (imgReward) {
    // Only the turn in the screen's plane shows on a flat picture.
    Transform& t = imgReward->transform();
    t.setLocalRotation(t.localRotation() + zAngle);
    imgReward->setSprite(icon);
  }
  if (txtReward) txtReward->setText(fmt::format("X{}", value));
}

void BaseItemReward::ActiveReward(bool on) {
  if (!imgRewardActive) return;
  if (on) {
    // The glow starts 15% too large and bounces down to its normal size while it fades in, both
    // over half a second.
    Transform& t = imgRewardActive->transform();
    t.setLocalScale({1.15f, 1.15f, 1});
    Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::OutBounce);
    Fade(*imgRewardActive, 1, 0.5f).SetEase(Ease::OutBounce);
  } else {
    imgRewardActive->setColor({1, 1, 1, 0});
  }
}

void RewardPopup::Awake() {
  BasePopup::Awake();
  if (claimButton) links_ += claimButton->onClick.AddListener([this] { ClosePopup(); });
}

// Hides the cells, so a reused popup shows nothing of its former list. SetData must come after
// this hook, or the cells it turned on would be hidden again.
void RewardPopup::onShowPopup() {
  for (BaseItemReward* cell : itemRewards)
    if (cell) cell->gameObject()->SetActive(false);
}

void RewardPopup::SetData(const RewardList& list, std::function<void()> onHide) {
  // For an empty list the callback is neither kept nor called.
  if (list.empty()) return;
  OnHide = std::move(onHide);
  _isFxGem = _isFxKey = _isFxTicket = false;
  if (rewardPanel) UIAnimation::ScaleRewardItems(*rewardPanel, 0);
  // The shown cells centred in the row, however many there are.
  const size_t shown = std::min(itemRewards.size(), list.size());
  // Cells stand 200 units apart around the middle: two go to -100 and 100, three to -200, 0 and
  // 200.
  for (size_t i = 0; i < shown; ++i) {
    BaseItemReward* cell = itemRewards[i];
    if (!cell) continue;
    cell->gameObject()->SetActive(true);
    if (auto* rt = cell->GetComponent<RectTransform>())
      rt->setAnchoredPosition({200.0f * (static_cast<float>(i) - 0.5f * static_cast<float>(shown - 1)), 0});
    cell->InitSpinItem(GetSpriteIcon(list[i].Type), list[i].Quantity, 0, 0,
                       list[i].Type == EPayoutData::Ticket ? 40.0f : 0.0f);
  }
  // Looks at the whole list, so an entry beyond the last cell still gets its effect in the top
  // bar.
  for (const RewardPayoutItem& r : list) {
    if (r.Type == EPayoutData::Key) _isFxKey = true;
    if (r.Type == EPayoutData::Ticket) _isFxTicket = true;
    if (r.Type == EPayoutData::Gem) _isFxGem = true;
  }
}

void RewardPopup::Finish(std::function<void()> action) {
  // Must come before the action, which can open the next list in this same popup, where SetData
  // resets the three flags.
  MenuHooks::Get().RewardClaimed(_isFxKey, _isFxGem, _isFxTicket);
  if (action) action();
}

void RewardPopup::ClosePopup() {
  AudioManager::Play("ClickSound");
  // Taken before the hide, so the hide hook finds nothing left to run.
  std::function<void()> action = std::move(OnHide);
  // A moved-from std::function may still test as set, so it is emptied by hand for the check in
  // onHidePopup.
  OnHide = nullptr;
  // Hidden before Finish, since the callback may show the next list and a later hide would close
  // that one.
  Hide(nullptr, false);
  Finish(std::move(action));
}

void RewardPopup::onHidePopup() {
  // Closed some other way than by its claim button (the framework closing every
  // popup, a back key): the queue must still move on.
  // It moves on at the next frame: a hide of every popup at once would close the next
  // list too if it opened in the middle of it.
  if (!OnHide) return;
  // The callback moves into the delayed call, so a second hide before the next frame finds OnHide
  // empty and cannot run it twice.
  std::function<void()> action = std::move(OnHide);
  OnHide = nullptr;
  Ref<RewardPopup> self(this);
  Tweens::DelayedCall(
      0,
      [self, action = std::move(action)]() mutable {
        // If the popup is gone by then, the menu is not told but the queue still moves on.
        if (self) self->Finish(std::move(action));
        else if (action) action();
      },
      true);
}

std::string RewardPopup::GetSpriteIcon(EPayoutData type) const {
  switch (type) {
    case EPayoutData::Gem: return gemIcon;
    case EPayoutData::Ticket: return ticketIcon;
    case EPayoutData::Key: return keyIcon;
    case EPayoutData::Booster: return boosterIcon;
    case EPayoutData::RemoveAds: return removeAdsIcon;
    case EPayoutData::SkinVexine: return vexineIcon;
    case EPayoutData::BoosterProtect: return boosterProtectIcon;
    case EPayoutData::BoosterFire: return boosterFireIcon;
    case EPayoutData::BoosterStun: return boosterStunIcon;
    case EPayoutData::BoosterSpeed: return boosterSpeedIcon;
    default: return "";
  }
}

void RewardPopup::RegisterTemplate() {
  Templates::Register(kTemplate, [](GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* popup = root.AddComponent<RewardPopup>();
    popup->isCache = true;
    GameObject* panel = CreateImage("Panel", &root, {900, 800}, "panel_popup")->gameObject();
    CreateText("Title", panel, "Rewards", 60, {800, 100})->GetComponent<RectTransform>()->setAnchoredPosition({0, 300});
    GameObject* cells = CreateRect("rewardPanel", panel, {840, 260});
    CreateRect("Header", cells, {10, 10});  // child 0 stays out of the pop-in
    popup->rewardPanel = &cells->transform();
    for (int i = 0; i < 4; ++i) {
      // The cells start at -300, -100, 100 and 300; SetData moves the ones it uses.
      GameObject* cell = CreateRect(fmt::format("itemReward{}", i), cells, {190, 240});
      cell->GetComponent<RectTransform>()->setAnchoredPosition({-300.0f + 200.0f * static_cast<float>(i), 0});
      auto* item = cell->AddComponent<BaseItemReward>();
      item->imgRewardActive = CreateImage("Glow", cell, {190, 190}, "glow", {1, 1, 1, 0});
      item->imgReward = CreateImage("Icon", cell, {150, 150});
      item->txtReward = CreateText("txtReward", cell, "", 44, {190, 60});
      item->txtReward->GetComponent<RectTransform>()->setAnchoredPosition({0, -100});
      popup->itemRewards.push_back(item);
    }
    popup->claimButton = CreateButton("claimButton", panel, {360, 120}, "Claim", "btn_green");
    popup->claimButton->GetComponent<RectTransform>()->setAnchoredPosition({0, -280});
  });
}
