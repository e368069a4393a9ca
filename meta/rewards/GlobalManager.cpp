/*
 * Stores what a pack, quest row or chest pays, then queues the granted list so that each list gets
 * its own popup. MapEntry translates a pack entry, Credit stores it and ShowRewards queues the
 * result. The flag _isCanShowRewardPurchase says whether a new list may be shown at once;
 * StartShowRewardPopup sets the chain going, and each closed popup calls ShowRewardPopup for the
 * next list. Credits are stored before their list is queued, so a popup that never appears costs
 * the player nothing.
 */
#include "meta/rewards/GlobalManager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "foundation/data/GameData.h"
#include "foundation/data/GameRes.h"
#include "foundation/framework/PopupManager.h"
#include "meta/rewards/RewardPopup.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/config/DataSdkManager.h"

namespace {

// Indexed by the numeric value of EPayoutData, so the order must follow the enum: "ticket" stands
// at 2 because Ticket is 2.
constexpr std::array<const char*, 11> kPayoutTexts = {"",        "gem",      "ticket",          "key",
                                                      "booster", "removeads", "vexine",         "booster_protect",
                                                      "booster_fire", "booster_stun", "booster_speed"};

// Multiplies in 64 bits and clamps to the 32-bit range, so a large product cannot wrap:
// 2,000,000,000 times 2 gives 2,147,483,647.
int32_t Times(int32_t a, int32_t b) {
  const int64_t p = static_cast<int64_t>(a) * b;
  if (p > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (p < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(p);
}

// What one payout entry of a pack grants: a kind and an amount, or None (skipped).
std::pair<EPayoutData, int32_t> MapEntry(const PackPayout& e, int32_t quantity) {
  switch (e.kind) {
    case PackPayout::HardCurrency: return {EPayoutData::Gem, Times(e.quantity, quantity)};
    // The flag is on or off, so the quantity plays no part.
    case PackPayout::AdRemoval: return {EPayoutData::RemoveAds, 1};
    case PackPayout::Item:
      // Only these kinds may come as an Item: one whose data is "gem" or "removeads" matches
      // nothing and is skipped.
      for (EPayoutData k : {EPayoutData::Ticket, EPayoutData::Key, EPayoutData::Booster, EPayoutData::BoosterProtect,
                            EPayoutData::BoosterFire, EPayoutData::BoosterStun, EPayoutData::BoosterSpeed})
        if (EPurchaseExtensions::ToPayoutText(k) == e.data) return {k, Times(e.quantity, quantity)};
      return {EPayoutData::None, 0};
    case PackPayout::Other:
      if (e.data == "vexine") return {EPayoutData::SkinVexine, 1};
      return {EPayoutData::None, 0};
    default: return {EPayoutData::None, 0};
  }
}

void AddBooster(EBoostItem item, int32_t n) { GameData::AddBoostItemNumber(item, n); }

void Credit(EPayoutData kind, int32_t n) {
  switch (kind) {
    case EPayoutData::Gem: GameRes::AddRes(RES_type::GEM, n, "gem_inapp", true); break;
    case EPayoutData::Ticket: GameRes::AddRes(RES_type::TICKET, n, "ticket_inapp", true); break;
    case EPayoutData::Key: GameRes::AddRes(RES_type::ENERGY, n, "energy_inapp", true); break;
    case EPayoutData::Booster: {
      // Splits n four ways and gives DoorShield the remainder, so the parts add up to n: 10
      // becomes 2, 2, 2 and 4, and 3 becomes three shields.
      const int32_t a = n / 4;
      AddBooster(EBoostItem::BurnBosses, a);
      AddBooster(EBoostItem::X2WeaponsSpeed, a);
      AddBooster(EBoostItem::StunBosses, a);
      AddBooster(EBoostItem::DoorShield, n - 3 * a);
      break;
    }
    case EPayoutData::RemoveAds: DataSdkManager::SetRemoveAd(true); break;
    case EPayoutData::SkinVexine: GameData::SetCurrentSkinUnlockState(ESkinType::ExtraGoldMine, true); break;
    case EPayoutData::BoosterProtect: AddBooster(EBoostItem::DoorShield, n); break;
    case EPayoutData::BoosterFire: AddBooster(EBoostItem::BurnBosses, n); break;
    case EPayoutData::BoosterStun: AddBooster(EBoostItem::StunBosses, n); break;
    case EPayoutData::BoosterSpeed: AddBooster(EBoostItem::X2WeaponsSpeed, n); break;
    case EPayoutData::None: break;
  }
}

}  // namespace

std::string EPurchaseExtensions::ToPayoutText(EPayoutData payout) {
  const auto i = static_cast<size_t>(payout);
  return i < kPayoutTexts.size() ? kPayoutTexts[i] : "";
}

EPayoutData EPurchaseExtensions::ToEPayout(const std::string& text) {
  for (size_t i = 1; i < kPayoutTexts.size(); ++i)
    if (text == kPayoutTexts[i]) return static_cast<EPayoutData>(i);
  return EPayoutData::None;
}

void GlobalManager::Awake() {
  MonoSingleton<GlobalManager>::Awake();
  if (!IsInstance()) return;
  std::lock_guard<std::mutex> g(lock_);
  _queuedReward = {};
  _isCanShowRewardPurchase = false;
}

// Adds up the entries by kind first, so each kind is credited once and gets one cell: gem entries
// of 100 and 50 with a quantity of 2 become one credit of 300.
void GlobalManager::DistributePurchaseRewards(const std::vector<PackPayout>& pack, int32_t quantity) {
  // Totals per kind, in the order each kind was first met.
  std::vector<std::pair<EPayoutData, int64_t>> totals;
  for (const PackPayout& e : pack) {
    auto [kind, amount] = MapEntry(e, quantity);
    if (kind == EPayoutData::None) continue;
    auto it = std::find_if(totals.begin(), totals.end(), [k = kind](const auto& t) { return t.first == k; });
    if (it == totals.end()) totals.emplace_back(kind, amount);
    else it->second += amount;
  }
  RewardList list;
  bool removedAds = false;
  for (auto [kind, total] : totals) {
    // Entries already clamped by Times can still pass the 32-bit limit together, hence the 64-bit
    // sums and this second clamp.
    const int32_t n = total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                   : static_cast<int32_t>(total);
    Credit(kind, n);
    removedAds = removedAds || kind == EPayoutData::RemoveAds;
    list.push_back({kind, n});
  }
  if (removedAds) AdsManager::UpdateAdRemoveStatus();
  if (!list.empty()) ShowRewards(list);
}

void GlobalManager::ShowRewards(const RewardList& list) {
  GlobalManager* g = Instance();
  // An empty list would open a popup with nothing to claim.
  if (!g || list.empty()) return;
  {
    std::lock_guard<std::mutex> l(g->lock_);
    g->_queuedReward.push(list);
  }
  // Called after the lock is released, because ShowRewardPopup takes the same non-recursive mutex.
  // While a list is on screen the flag is false and the new one waits.
  if (g->_isCanShowRewardPurchase) g->ShowRewardPopup();
}

void GlobalManager::GrantItems(const std::vector<RewardItem>& items, const std::string& reason, bool show) {
  RewardList list;
  for (const RewardItem& item : items) {
    if (item.itemAmount == 0) continue;
    GameRes::AddRes(item.itemType, item.itemAmount, reason);
    EPayoutData kind = EPayoutData::None;
    switch (item.itemType) {
      case RES_type::GEM: kind = EPayoutData::Gem; break;
      case RES_type::TICKET: kind = EPayoutData::Ticket; break;
      case RES_type::ENERGY: kind = EPayoutData::Key; break;
      default: break;
    }
    // A resource without a payout kind has been credited above but gets no cell.
    if (kind == EPayoutData::None) continue;
    auto it = std::find_if(list.begin(), list.end(), [kind](const RewardPayoutItem& r) { return r.Type == kind; });
    if (it == list.end()) list.push_back({kind, item.itemAmount});
    else it->Quantity += item.itemAmount;
  }
  if (show) ShowRewards(list);
}

void GlobalManager::StartShowRewardPopup() {
  if (GlobalManager* g = Instance()) g->ShowRewardPopup();
}

void GlobalManager::ShowRewardPopup() {
  // With lists A and B queued, A is shown, its close shows B, and B's close finds the queue empty
  // and sets the flag, so the next ShowRewards opens its list at once.
  _isCanShowRewardPurchase = _queuedReward.empty();
  if (_isCanShowRewardPurchase) return;
  RewardList list;
  {
    std::lock_guard<std::mutex> l(lock_);
    list = std::move(_queuedReward.front());
    _queuedReward.pop();
  }
  PopupManager* pm = PopupManager::Instance();
  RewardPopup* popup = pm ? pm->showPopup<RewardPopup>() : nullptr;
  if (!popup) {
    // Without a popup to show it in, the list is dropped (its credits are stored) and
    // the queue stays open for the next one.
    _isCanShowRewardPurchase = true;
    return;
  }
  engine::Ref<GlobalManager> self(this);
  // The reference is tested when the popup closes, because the manager may be gone by then.
  popup->SetData(list, [self] {
    if (self) self->ShowRewardPopup();
  });
}
