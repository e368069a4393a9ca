#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The kinds of payout a granted pack pays and the reward popup shows. Stored and
// compared as integers.
enum class EPayoutData : int32_t {
  None = 0,
  Gem = 1,
  Ticket = 2,
  Key = 3,  // play energy
  Booster = 4,
  RemoveAds = 5,
  SkinVexine = 6,
  BoosterProtect = 7,
  BoosterFire = 8,
  BoosterStun = 9,
  BoosterSpeed = 10,
};

// The packs a shop panel or button requests; panels store the number, so it is fixed.
// Value 4 is reserved.
enum class EPurchase : int32_t {
  None = 0,
  StarterPack = 1,
  VipPack = 2,
  RemoveAds = 3,
  Booster1 = 5,
  Booster2 = 6,
  Booster3 = 7,
  Booster4 = 8,
  Gem1 = 9,
  Gem2 = 10,
  Gem3 = 11,
  Gem4 = 12,
  Gem5 = 13,
};

class EPurchaseExtensions {
 public:
  // "" for a value without a text (None, or outside the table).
  static std::string ToPayoutText(EPayoutData payout);
  // The first kind whose text equals `text` exactly; None when none does.
  static EPayoutData ToEPayout(const std::string& text);
};

struct RewardPayoutItem {
  EPayoutData Type = EPayoutData::None;
  int32_t Quantity = 0;
};
using RewardList = std::vector<RewardPayoutItem>;

// One payout entry of a pack's configuration.
struct PackPayout {
  enum Kind : int32_t { HardCurrency = 0, SoftCurrency = 1, AdRemoval = 2, Item = 3, Other = 4 };
  int32_t kind = HardCurrency;
  int32_t quantity = 0;
  std::string data;  // the item's name for Item and Other
};
