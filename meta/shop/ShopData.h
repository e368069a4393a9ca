#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ui/graphic.h"
#include "meta/rewards/RewardTypes.h"

// One entry of the offer rotation (a skin pack or the starter pack).
struct PackPopup {
  std::string name;
  int32_t index = 0;  // the skin of a skin pack
  std::string skuid;
  bool isStarter = false;

  // Stores 1 under "mem_pop_buy_" + skuid: the pack was taken.
  void setBuy() const;
  int getStatusShow() const;
};

// What the store sells: a pack per EPurchase and the offer packs by their text key,
// each with its title, price text and payout entries; and the offer rotation's list.
struct PackConfig {
  std::string key;  // the store's product key
  // An offer that is a store pack under another key (the starter pack, sold by the menu
  // and the offer panels alike): the pack's store key; empty for an offer of its own.
  std::string storeKey;
  std::string title;
  std::string price;
  std::vector<PackPayout> entries;
};

// The picture of a skin by its index (ESkinType); false (the image unchanged) when the
// skin table has no such row.
bool ShowSkinPicture(engine::ui::Image* image, int skinIndex);

class ShopData {
 public:
  static constexpr const char* kFile = "data/shop";

  // Loaded once from assets/data/shop.json; a broken or missing file leaves the shop
  // empty (the panels show nothing to buy) with an error line naming the field.
  static const ShopData& Get();
  // Decodes the table; throws engine::DataError naming the field.
  static ShopData Parse(const std::string& file, const nlohmann::json& j);

  const PackConfig* Pack(EPurchase sku) const;
  const PackConfig* Offer(const std::string& skuId) const;
  // True when buying the offer again would change nothing: a rotation pack already
  // taken, or a support pack at or below the support bought before (VIP is the higher).
  static bool OfferOwned(const std::string& skuId);
  // The store's key of a pack: its name ("Gem1"); "" for None.
  static std::string Key(EPurchase sku);

  std::vector<std::pair<EPurchase, PackConfig>> packs;
  std::vector<PackConfig> offers;
  std::vector<PackPopup> rotation;
};
