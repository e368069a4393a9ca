/*
 * Runs a prize wheel that is paid for with a ticket or a rewarded ad. WatchAdsToSpin takes the
 * payment and Rotate starts the RotateWheel coroutine, which draws and credits the prize first and
 * only then turns the wheel to the slot already chosen. The turn is therefore pure show: closing
 * the popup stops it without touching the prize. indexGiftRandom, randomSkin, lockSkinList and
 * skinFallback_ carry the result from the draw to ShowPopupReward and OkClick, so they must stay
 * unchanged in between. CheckTicket brings the right button back for the next spin.
 */
#include "meta/rewards/SpinPopup.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_tweens.h"
#include "foundation/data/AudioManager.h"
#include "foundation/data/DataManager.h"
#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/UIAnimation.h"
#include "meta/quests/QuestManager.h"
#include "meta/rewards/MenuHooks.h"
#include "meta/rewards/Needle.h"
#include "meta/rewards/ParticleFx.h"
#include "meta/rewards/PopupKit.h"
#include "meta/rewards/SkeletonGraphic.h"
#include "sdk/ads/AdsManager.h"

using namespace engine;
using namespace engine::ui;

namespace {
constexpr const char* kFirstSpinKey = "first_Spin";
constexpr float kLandPause = 1.0f;
constexpr float kSmokeDelay = 0.8f;
constexpr float kFadeTime = 0.5f;
constexpr float kShakeCycle = 0.25f;
// The popup's scale swings by at most 0.75% either way.
constexpr float kShakeStrength = 0.0075f;
constexpr int kShakeVibrato = 10;
constexpr const char* kCenterAnimation = "animation";
// The centre's skeleton, and the skeleton whose skins are the skins' previews.
constexpr const char* kCenterSkeleton = "anim/spin_centre";
constexpr const char* kPreviewSkeleton = "anim/skin_preview";
const Color kLit{1, 0.85f, 0.2f, 1};
const Color kUnlit{1, 1, 1, 1};
// DoorShield is not among the boosters the wheel can pay.
constexpr std::array<EBoostItem, 3> kSpinBoosters = {EBoostItem::BurnBosses, EBoostItem::X2WeaponsSpeed,
                                                     EBoostItem::StunBosses};

// Falls back to the kind's name and the number, in the form "Gem x50", when the language table
// gives an empty text.
std::string SlotText(const Reward& r) {
  const std::string kind(enum_names::kSpinReward[static_cast<size_t>(r.spinReward)]);
  const std::string text = popup_kit::Localized("spin_" + kind, {std::to_string(r.rewardNumber)});
  return text.empty() ? fmt::format("{} x{}", kind, r.rewardNumber) : text;
}

// A slot's cell: its picture over its text.
void InitSpinItem(Text& cell, const std::string& sprite, const std::string& text) {
  cell.setText(text);
  // The icon is a child of the text, and the search is asked to include inactive objects.
  if (auto* icon = cell.GetComponentInChildren<Image>(true)) icon->setSprite(sprite);
}
}  // namespace

// Maps a draw of 1 to 101 to a slot with fixed weights: 20 numbers for slot 0, one each for slots
// 1 and 2, 30 for slot 3 (23 to 52), 37 for slot 4 (53 to 89) and 12 for slot 5. The weights
// belong to positions, so reordering the reward table changes the odds of its prizes.
int SpinPopup::SlotOfDraw(int r) {
  if (r <= 20) return 0;
  if (r == 21) return 1;
  if (r == 22) return 2;
  if (r <= 52) return 3;
  if (r <= 89) return 4;
  return 5;
}

// Null when the table is not loaded or has no row k; callers test for it before they use the row.
const Reward* SpinPopup::Slot(int k) const {
  const auto& table = DataManager::Assets().spinRewardSO;
  if (!table || k < 0 || k >= static_cast<int>(table->listReward.size())) return nullptr;
  return &table->listReward[static_cast<size_t>(k)];
}

void SpinPopup::onCreatePopup() {
  // Six slots give 60 degrees each. RotateWheel aims with this value, so it has to be set before
  // the first spin.
  angleOfOneGift = 360.0f / static_cast<float>(numberOfGift);
  for (size_t i = 0; i < spinItems.size(); ++i)
    if (const Reward* r = Slot(static_cast<int>(i))) InitSpinItem(*spinItems[i], r->sprite, SlotText(*r));
  Ref<SpinPopup> self(this);
  if (closeBtn)
    links_ += closeBtn->onClick.AddListener([self] {
      if (!self) return;
      self->Hide();
      AudioManager::Play("ClickSound");
      MenuHooks::Get().RefreshNotify();
    });
  // Both buttons share one handler, which decides by the ticket balance and not by the button
  // tapped.
  for (Button* b : {startSpinBtn, spinAdsBtn})
    if (b) links_ += b->onClick.AddListener([self] { if (self) self->WatchAdsToSpin(); });
  if (okBtn) links_ += okBtn->onClick.AddListener([self] { if (self) self->OkClick(); });
}

// Each opening starts from rest, with slot 0 back under the pointer, whatever state the last turn
// was stopped in.
void SpinPopup::OnEnable() {
  BasePopup::OnEnable();
  CheckTicket();
  AnimSpin(false);
  spinning_ = false;
  if (wheel) wheel->transform().setLocalRotation(0);
}

void SpinPopup::OnDisable() {
  // The turn's sequence stops with the popup; its prize was paid at the draw.
  if (turn_) StopCoroutine(turn_);
  turn_.reset();
  // Cleared here because the stopped coroutine never reaches its own reset, and WatchAdsToSpin
  // would refuse every tap while it is set.
  spinning_ = false;
  ClearAnim(0);
  AnimSpin(false);
  fillBack_.Kill();
  if (imgFill) imgFill->setFillAmount(0);
  BasePopup::OnDisable();
}

void SpinPopup::onShowPopup() {
  if (receivePopup) receivePopup->SetActive(false);
  UIAnimation::ScaleAnim(transform());
  if (obj) obj->SetActive(false);
  // A prize drawn while the popup was closed is already credited; here it is only shown. The flag
  // is cleared first so that it appears once.
  if (unseenPrize_) {
    unseenPrize_ = false;
    Highlight(indexGiftRandom, true);
    ShowPopupReward();
  }
}

// Shows exactly one of the two spin buttons and makes both tappable again. WatchAdsToSpin disables
// the ad button, so a failed ad has to come through here or the button would stay dead.
void SpinPopup::CheckTicket() {
  const bool hasTicket = GameRes::getRes(RES_type::TICKET) > 0;
  if (spinAdsBtn) {
    spinAdsBtn->gameObject()->SetActive(!hasTicket);
    spinAdsBtn->setInteractable(true);
  }
  if (startSpinBtn) {
    startSpinBtn->gameObject()->SetActive(hasTicket);
    startSpinBtn->setInteractable(true);
  }
  if (obj) obj->SetActive(false);
}

void SpinPopup::WatchAdsToSpin() {
  if (spinning_) return;
  if (GameRes::getRes(RES_type::TICKET) > 0) {
    GameRes::AddRes(RES_type::TICKET, -1, "ticket_spin");
    // Refreshed before Rotate pays the prize, so this update shows the spent ticket without giving
    // away the win.
    MenuHooks::Get().UpdateTopUI();
    Rotate();
    return;
  }
  // One ad at a time: a second tap while it runs spins nothing more.
  if (spinAdsBtn) spinAdsBtn->setInteractable(false);
  Ref<SpinPopup> self(this);
  AdsManager::ShowRewarded("spin_more", [self](AdShowStatus status, bool earned) {
    // Both are needed: an ad that was shown but closed before its reward pays no spin.
    if (status != AdShowStatus::ShowOk || !earned) {
      MenuHooks::Get().AdFailed(status, false);
      // If a turn is already running, its own end brings the buttons back through OkClick.
      if (self && !self->spinning_) self->CheckTicket();
      return;
    }
    // Counted before the popup is tested, so the mission advances even if the wheel is gone.
    GameData::AddMissionProgress(EMission::WatchAds, 1);
    if (!self) {
      Log::Warning("spin: the wheel went before its ad ended; the spin is lost");
      return;
    }
    if (self->isActiveAndEnabled()) {
      self->Rotate();
      return;
    }
    // Closed while the ad played: the watched ad still pays its spin, shown at the next open.
    self->DrawPrize();
    // Without a turn there is nothing to lead to the receive panel, so onShowPopup reads this flag
    // and opens it.
    self->unseenPrize_ = true;
    MenuHooks::Get().UpdateTopUI();
  });
}

void SpinPopup::Rotate() {
  if (startSpinBtn) startSpinBtn->gameObject()->SetActive(false);
  if (spinAdsBtn) spinAdsBtn->gameObject()->SetActive(false);
  // Set before the coroutine starts, so that no tap can begin a second spin over this one.
  spinning_ = true;
  turn_ = StartCoroutine(RotateWheel());
}

// An index outside the cells is ignored.
void SpinPopup::Highlight(int k, bool on) {
  if (k >= 0 && k < static_cast<int>(spinItems.size())) spinItems[static_cast<size_t>(k)]->setColor(on ? kLit : kUnlit);
}

// The time scale applies to the whole skeleton, not just to the given track.
void SpinPopup::PlayAnim(const std::string& name, bool loop, int track, float timeScale) {
  if (!skelSpin || !skelSpin->AnimationState()) return;
  skelSpin->timeScale = timeScale;
  skelSpin->AnimationState()->SetAnimation(track, name, loop);
}

void SpinPopup::ClearAnim(int track) {
  if (skelSpin && skelSpin->AnimationState()) skelSpin->AnimationState()->ClearTrack(track);
}

// Each 0.25 second cycle holds ten sine waves whose height falls to nothing as t goes from 0 to 1.
// At t = 0.025 the wave is at its peak and the scale is 1 + 0.0075 * 0.975, about 1.0073. Killing
// the tween leaves the scale wherever it was; AnimSpin(false) sets it back to 1.
void SpinPopup::Shake() {
  tw_scale.Kill();
  Ref<SpinPopup> self(this);
  // A shake that fades over each cycle and starts again, until it is killed.
  tw_scale = Tweens::To([] { return 0.0f; },
                        [self](float t) {
                          if (!self) return;
                          const float wave = std::sin(t * static_cast<float>(kShakeVibrato) * 2 * 3.14159265f);
                          const float s = 1 + kShakeStrength * wave * (1 - t);
                          self->transform().setLocalScale({s, s, 1});
                        },
                        1.0f, kShakeCycle)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Restart)
                 .SetTarget(this);
}

void SpinPopup::AnimSpin(bool active) {
  // These fades loop without end, so the old pair is killed before a new one starts; otherwise two
  // would drive the same alpha.
  centerFade_.Kill();
  textFade_.Kill();
  if (spinCenter) spinCenter->setAlpha(0);
  if (txtSpin) txtSpin->setAlpha(0);
  if (!active) {
    // Only the inactive case ends the shake, which is why RotateWheel can call Shake just before
    // AnimSpin(true).
    tw_scale.Kill();
    transform().setLocalScale({1, 1, 1});
    return;
  }
  if (spinCenter) centerFade_ = ui::Fade(*spinCenter, 1, kFadeTime).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  if (txtSpin) textFade_ = ui::Fade(*txtSpin, 1, kFadeTime).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

Task SpinPopup::RotateWheel() {
  // Still the slot of the previous spin; its light must go out before DrawPrize overwrites the
  // index.
  Highlight(indexGiftRandom, false);
  PlayAnim(kCenterAnimation, true, 0, 3);
  Shake();
  AnimSpin(true);
  if (obj) obj->SetActive(true);
  startAngle_ = wheel ? wheel->transform().localRotation() : 0;
  currentTime = 0;
  // Paid at the draw: closing or quitting mid-turn loses nothing.
  DrawPrize();
  // Kept as a local, so the wheel's target and the slot lit at the end come from the same draw.
  const int k = indexGiftRandom;
  // The start angle is added here and cancels out in the loop, so the wheel ends k slots round
  // from zero wherever it began, once the curve reaches 1. From 60 degrees with five full turns
  // and k = 2, the value is 60 + 1800 - 120 = 1740, and 60 - 1740 = -1680, which is 120 degrees
  // after whole turns.
  angleWant_ = startAngle_ + (static_cast<float>(rotateTime) * 360.0f - angleOfOneGift * static_cast<float>(k));
  AudioManager::Play("ui_spin");
  co_await WaitSeconds(kSmokeDelay);
  if (VFXSmoke) VFXSmoke->Play();
  while (currentTime < rotateDuration) {
    currentTime += Time::deltaTime();
    // Clamped so that a long last frame cannot carry the wheel past its slot: the final pass runs
    // with t exactly 1.
    const float t = std::min(currentTime / rotateDuration, 1.0f);
    if (wheel) wheel->transform().setLocalRotation(startAngle_ - angleWant_ * curve(t));
    // The bar is full at t = 0.8, shortly before the wheel stops.
    if (imgFill) imgFill->setFillAmount(1.25f * t);
    if (t >= 0.85f) {
      // Called on each frame of the last 15%; a burst that is still running just goes on, so the
      // calls do not restart it.
      if (VFXSmoke) VFXSmoke->Play();
      // The shake stops before the wheel does; the scale is put right by AnimSpin(false) after the
      // loop.
      tw_scale.Kill();
    }
    co_await NextFrame();
  }
  ClearAnim(0);
  AnimSpin(false);
  if (imgFill) fillBack_ = ui::FillTo(*imgFill, 0, kFadeTime).SetEase(Ease::Linear);
  Highlight(k, true);
  // The lit slot stays in view for a second before the receive panel covers it.
  co_await WaitSeconds(kLandPause);
  spinning_ = false;
  ShowPopupReward();
}

void SpinPopup::DrawPrize() {
  // The very first spin on this device takes slot 1, which later comes up for just one number in
  // 101. The flag is stored in the preferences, so this happens once.
  int k = 1;
  if (PlayerPrefs::GetInt(kFirstSpinKey, 0) == 0) {
    PlayerPrefs::SetInt(kFirstSpinKey, 1);
  } else {
    // A roll function, when set, supplies the number instead of the random generator. The upper
    // bound is exclusive, so the draw runs from 1 to 101.
    k = SlotOfDraw(roll ? roll() : Random::Range(1, 102));
  }
  // Set before AddReward, which reads the slot from it.
  indexGiftRandom = k;
  QuestManager::OnSpin();
  Log::Info("spin: slot {}", k);
  AddReward();
}

// Shows the result of the last draw and grants nothing, so it can run right after a turn or at a
// later opening.
void SpinPopup::ShowPopupReward() {
  if (receivePopup) receivePopup->SetActive(true);
  const Reward* r = Slot(indexGiftRandom);
  // A skin prize that was paid in gems is shown as gems.
  const bool skin = r && r->spinReward == ESpinReward::Skin && !skinFallback_;
  if (skinReward) {
    // The row holds both the preview and the name, so switching the parent shows or hides them
    // together.
    GameObject* row = skinReward->gameObject()->parent();
    popup_kit::SetShown(row ? row : skinReward->gameObject(), skin);
    if (skin && randomSkin < static_cast<int>(lockSkinList.size())) {
      // Taken from the list kept at the draw: a fresh list of locked skins would no longer hold
      // the one just unlocked, and the index would point elsewhere.
      const Skin& won = lockSkinList[static_cast<size_t>(randomSkin)];
      // The preview skeleton is the home page's, whose skins are named by the skin's value.
      skinReward->SetSkin(fmt::format("Skin_{}", static_cast<int>(won._skinType)));
      skinReward->SetSlotsToSetupPose();
      skinReward->UpdateMesh();
      if (skinName) skinName->setText(won._name);
    }
  }
  if (rewardClaim) {
    rewardClaim->gameObject()->SetActive(!skin);
    if (skinFallback_) InitSpinItem(*rewardClaim, "spin_gem", SlotText(Reward{ESpinReward::Gem, kNoSkinLeftGems, ""}));
    else if (r && !skin) InitSpinItem(*rewardClaim, r->sprite, SlotText(*r));
  }
}

// Credits the slot in indexGiftRandom and records what ShowPopupReward needs. A slot without a row
// in the table pays nothing.
void SpinPopup::AddReward() {
  const Reward* r = Slot(indexGiftRandom);
  if (!r) return;
  const int n = r->rewardNumber;
  const std::string log = fmt::format("{}_spin", enum_names::kSpinReward[static_cast<size_t>(r->spinReward)]);
  // Cleared at each draw, or an earlier gem fallback would make the next prize show as gems too.
  skinFallback_ = false;
  switch (r->spinReward) {
    case ESpinReward::Booster:
      GameData::AddBoostItemNumber(kSpinBoosters[static_cast<size_t>(Random::Range(0, 3))], n);
      break;
    case ESpinReward::Gem: GameRes::AddRes(RES_type::GEM, n, log); break;
    case ESpinReward::Energy: GameRes::AddRes(RES_type::ENERGY, n, log); break;
    case ESpinReward::Skin: {
      lockSkinList.clear();
      // ExtraGoldMine is left out, so the wheel cannot give the skin that GlobalManager grants for
      // the SkinVexine payout.
      for (const Skin& s : GameData::GetLockSkinList())
        if (s._skinType != ESkinType::ExtraGoldMine) lockSkinList.push_back(s);
      // With every other skin owned the slot pays a fixed number of gems; this also keeps the
      // random pick below from an empty range.
      if (lockSkinList.empty()) {
        skinFallback_ = true;
        GameRes::AddRes(RES_type::GEM, kNoSkinLeftGems, log);
        break;
      }
      randomSkin = Random::Range(0, static_cast<int>(lockSkinList.size()));
      GameData::SetCurrentSkinUnlockState(lockSkinList[static_cast<size_t>(randomSkin)]._skinType, true);
      break;
    }
  }
}

void SpinPopup::OkClick() {
  AudioManager::Play("ClickSound");
  if (receivePopup) receivePopup->SetActive(false);
  MenuHooks::Get().UpdateTopUI();
  if (const Reward* r = Slot(indexGiftRandom)) {
    // The gem effect also covers the skin fallback, whose row in the table still says Skin.
    // Boosters and real skins play no effect.
    if (r->spinReward == ESpinReward::Gem || skinFallback_) MenuHooks::Get().PlayFx(1);
    if (r->spinReward == ESpinReward::Energy) MenuHooks::Get().PlayFx(0);
  }
  CheckTicket();
}

void SpinPopup::RegisterTemplate() {
  popup_kit::Register(kName, [](GameObject& root) {
    auto* popup = root.AddComponent<SpinPopup>();
    popup->isCache = true;
    GameObject* panel = popup_kit::Panel(root, "Lucky spin", {980, 1400});
    Image* wheel = CreateImage("wheel", panel, {760, 760}, "spin_wheel", {0.3f, 0.25f, 0.45f, 1});
    wheel->raycastTarget = false;
    popup_kit::Place(wheel->gameObject(), {0, 130});
    popup->wheel = wheel->gameObject();
    // With six slots the cells sit at 90, 30, -30 degrees and so on, 250 units from the centre.
    // Slot 1 is at about (217, 125), turned by -60 degrees, and stands upright once the wheel has
    // turned by 60.
    for (int i = 0; i < popup->numberOfGift; ++i) {
      // Slot i sits i slots clockwise from the pointer: turning the wheel by i slots
      // (counter-clockwise) brings it under the pointer.
      const float a = (90.0f - 360.0f / static_cast<float>(popup->numberOfGift) * static_cast<float>(i)) * 3.14159265f / 180.0f;
      Text* t = popup_kit::Label(wheel->gameObject(), fmt::format("spinItem{}", i), "", {250 * std::cos(a), 250 * std::sin(a)},
                                 30, {220, 50});
      // Each cell turns with its slot, its bottom towards the centre.
      t->transform().setLocalRotation(a * 180.0f / 3.14159265f - 90.0f);
      Image* icon = CreateImage("icon", t->gameObject(), {90, 90});
      icon->raycastTarget = false;
      popup_kit::Place(icon->gameObject(), {0, 60});
      popup->spinItems.push_back(t);
    }
    // The centre: its skeleton, the fading group and the text over it.
    GameObject* center = CreateRect("spinCenter", panel, {240, 240});
    popup_kit::Place(center, {0, 130});
    popup->spinCenter = center->AddComponent<CanvasGroup>();
    popup_kit::Box(center, "glow", {0, 0}, {240, 240}, {1, 0.9f, 0.4f, 0.35f});
    GameObject* skel = CreateRect("skelSpin", panel, {180, 180});
    popup_kit::Place(skel, {0, 130});
    popup->skelSpin = skel->AddComponent<::SkeletonGraphic>();
    popup->skelSpin->skeletonDataAsset = SkeletonData::Load(kCenterSkeleton);
    popup->txtSpin = popup_kit::Label(panel, "txtSpin", "SPIN!", {0, 130}, 44, {220, 60});
    // The pointer, its pivot at its top, over slot 0.
    Image* pointer = CreateImage("needle", panel, {80, 110}, "spin_needle");
    pointer->raycastTarget = false;
    popup_kit::Place(pointer->gameObject(), {0, 530});
    popup->needle = pointer->gameObject()->AddComponent<Needle>();
    popup->needle->wheel = &wheel->transform();
    // Must equal the number of pegs built below, since the needle works out contacts from the
    // wheel's angle and this count.
    popup->needle->pegCount = popup->numberOfGift;
    for (int i = 0; i < popup->numberOfGift; ++i) {
      // The half slot puts each peg on a border: with six slots the first is at 60 degrees, midway
      // between slot 0 at 90 and slot 1 at 30.
      const float a = (90.0f - 360.0f / static_cast<float>(popup->numberOfGift) * (static_cast<float>(i) + 0.5f)) *
                      3.14159265f / 180.0f;
      Image* peg = CreateImage(fmt::format("peg{}", i), wheel->gameObject(), {26, 26}, "spin_peg");
      peg->raycastTarget = false;
      popup_kit::Place(peg->gameObject(), {365 * std::cos(a), 365 * std::sin(a)});
    }
    Image* smoke = CreateImage("VFXSmoke", panel, {300, 300}, "spin_smoke");
    smoke->raycastTarget = false;
    popup_kit::Place(smoke->gameObject(), {0, 130});
    popup->VFXSmoke = smoke->gameObject()->AddComponent<ParticleFx>();
    smoke->gameObject()->SetActive(false);
    Image* fill = popup_kit::Bar(panel, "imgFill", {0, -310}, {700, 30}, {0.9f, 0.8f, 0.2f, 1});
    popup->imgFill = fill;
    popup->obj = popup_kit::Label(panel, "obj", "Spinning...", {0, -370}, 40)->gameObject();
    // Shares its place with the ad button; CheckTicket keeps one of the two hidden.
    popup->startSpinBtn = popup_kit::Button(panel, "startSpinBtn", "Spin (1 ticket)", {0, -500}, {420, 120});
    popup->spinAdsBtn = popup_kit::Button(panel, "spinAdsBtn", "Spin (ad)", {0, -500}, {420, 120}, "btn_blue");
    popup->closeBtn = popup_kit::Button(panel, "closeBtn", "X", {420, 630}, {110, 110}, "btn_close");
    // Built on the root and stretched, so it covers the whole popup and not just the panel.
    Image* shade = CreateImage("receivePopup", &root, {0, 0}, "", {0, 0, 0, 0.6f});
    shade->GetComponent<RectTransform>()->Stretch();
    GameObject* box = popup_kit::Box(shade->gameObject(), "receivePanel", {0, 0}, {800, 600}, {0.2f, 0.22f, 0.32f, 1});
    popup_kit::Label(box, "Title", "You got", {0, 200}, 56);
    popup->rewardClaim = popup_kit::Label(box, "rewardClaim", "", {0, -40}, 50);
    Image* won = CreateImage("icon", popup->rewardClaim->gameObject(), {140, 140});
    won->raycastTarget = false;
    popup_kit::Place(won->gameObject(), {0, 110});
    // The preview and the name hang under this row because ShowPopupReward switches the preview's
    // parent; placed directly in the box, they would take the whole box with them.
    GameObject* skinRow = CreateRect("skinRow", box, {700, 300});
    popup_kit::Place(skinRow, {0, 20});
    GameObject* preview = CreateRect("skinReward", skinRow, {200, 200});
    popup_kit::Place(preview, {0, 40});
    popup->skinReward = preview->AddComponent<::SkeletonGraphic>();
    popup->skinReward->skeletonDataAsset = SkeletonData::Load(kPreviewSkeleton);
    popup->skinName = popup_kit::Label(skinRow, "skinName", "", {0, -100}, 44);
    popup->okBtn = popup_kit::Button(box, "okBtn", "OK", {0, -200});
    shade->gameObject()->SetActive(false);
    popup->receivePopup = shade->gameObject();
  });
}
