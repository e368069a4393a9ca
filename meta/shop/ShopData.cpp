/*
 * Turns the shop's JSON table into packs, offers and a rotation list, and answers lookups over
 * them. Get() parses the table on its first call and keeps the result; Parse reads packs before
 * offers, because an offer may copy a pack by its key. Whether an offer is owned comes from
 * PlayerPrefs, so that answer changes during play while the table stays fixed.
 */
#include "meta/shop/ShopData.h"

#include <nlohmann/json.hpp>
#include <fmt/format.h>

#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "foundation/data/DataManager.h"

using engine::DataReader;

namespace {

// Read both ways: Key() goes from value to text, Parse from text to value. A new EPurchase needs a
// row here, or Parse refuses its pack and its Key() is empty.
constexpr std::array<std::pair<EPurchase, const char*>, 12> kKeys = {{{EPurchase::StarterPack, "StarterPack"},
                                                                      {EPurchase::VipPack, "VipPack"},
                                                                      {EPurchase::RemoveAds, "RemoveAds"},
                                                                      {EPurchase::Booster1, "Booster1"},
                                                                      {EPurchase::Booster2, "Booster2"},
                                                                      {EPurchase::Booster3, "Booster3"},
                                                                      {EPurchase::Booster4, "Booster4"},
                                                                      {EPurchase::Gem1, "Gem1"},
                                                                      {EPurchase::Gem2, "Gem2"},
                                                                      {EPurchase::Gem3, "Gem3"},
                                                                      {EPurchase::Gem4, "Gem4"},
                                                                      {EPurchase::Gem5, "Gem5"}}};
// The position becomes PackPayout::kind, so the order must match the constants there: "AdRemoval"
// is stored as 2, "Item" as 3.
constexpr std::array<const char*, 5> kKinds = {"HardCurrency", "SoftCurrency", "AdRemoval", "Item", "Other"};

// Shared by packs and offers, whose key sits in fields of different names. A missing title or
// price becomes empty text; an empty key or an unknown kind fails the read.
PackConfig ReadPack(const DataReader& r, const std::string& keyField) {
  PackConfig p;
  p.key = r.String(keyField);
  if (p.key.empty()) r.Fail(keyField, "must not be empty");
  p.title = r.StringOr("title", "");
  p.price = r.StringOr("price", "");
  for (const DataReader& e : r.Array("entries")) {
    PackPayout payout;
    const std::string kind = e.String("kind");
    bool known = false;
    for (size_t i = 0; i < kKinds.size(); ++i)
      if (kind == kKinds[i]) {
        payout.kind = static_cast<int32_t>(i);
        known = true;
      }
    if (!known) e.Fail("kind", fmt::format("names no payout kind: '{}'", kind));
    payout.quantity = e.Int("quantity", 0, 1000000);
    payout.data = e.StringOr("data", "");
    p.entries.push_back(std::move(payout));
  }
  return p;
}

}  // namespace

bool ShowSkinPicture(engine::ui::Image* image, int skinIndex) {
  if (!image || !DataManager::IsLoaded()) return false;
  const auto& skins = DataManager::Assets().skinDataSO;
  if (!skins || skinIndex < 0 || skinIndex >= static_cast<int>(skins->listSkin.size())) return false;
  image->setSprite(skins->listSkin[static_cast<size_t>(skinIndex)]._sprite);
  return true;
}

void PackPopup::setBuy() const { engine::PlayerPrefs::SetInt("mem_pop_buy_" + skuid, 1); }
int PackPopup::getStatusShow() const { return engine::PlayerPrefs::GetInt("mem_pop_buy_" + skuid, 0); }

// A saved 1 owns both support packs, a saved 2 only the plain one, so VIP can still be bought as a
// step up. Other keys are looked up in the rotation; a key found nowhere counts as not owned.
bool ShopData::OfferOwned(const std::string& skuId) {
  // "mem_buy_suport": 1 after the VIP support, 2 after the plain one.
  const int support = engine::PlayerPrefs::GetInt("mem_buy_suport", 0);
  if (skuId == "support_vip_pack") return support == 1;
  if (skuId == "support_pack") return support == 1 || support == 2;
  for (const PackPopup& p : Get().rotation)
    if (p.skuid == skuId) return p.getStatusShow() == 1;
  return false;
}

std::string ShopData::Key(EPurchase sku) {
  for (const auto& [value, key] : kKeys)
    if (value == sku) return key;
  return "";
}

ShopData ShopData::Parse(const std::string& file, const nlohmann::json& j) {
  ShopData d;
  DataReader root(file, j);
  for (const DataReader& r : root.Array("packs")) {
    PackConfig p = ReadPack(r, "sku");
    EPurchase sku = EPurchase::None;
    for (const auto& [value, key] : kKeys)
      if (p.key == key) sku = value;
    if (sku == EPurchase::None) r.Fail("sku", fmt::format("names no pack: '{}'", p.key));
    d.packs.emplace_back(sku, std::move(p));
  }
  for (const DataReader& r : root.Array("offers")) {
    if (!r.Has("pack")) {
      d.offers.push_back(ReadPack(r, "skuId"));
      continue;
    }
    // One product under two keys: the offer takes the pack's title, price and contents.
    const std::string packKey = r.String("pack");
    // Points into d.packs, which is complete by now; this loop adds only to d.offers, so the
    // pointer stays valid.
    const PackConfig* same = nullptr;
    for (const auto& [sku, pack] : d.packs)
      if (pack.key == packKey) same = &pack;
    if (!same) r.Fail("pack", fmt::format("names no pack: '{}'", packKey));
    PackConfig offer = *same;
    offer.key = r.String("skuId");
    // The link back to the pack: an offer "starter_pack" that names "StarterPack" keeps the first
    // as key and the second as storeKey, by which PurchasePanelBase::OfferKey finds it.
    offer.storeKey = same->key;
    d.offers.push_back(std::move(offer));
  }
  for (const DataReader& r : root.Array("rotation")) {
    PackPopup pop;
    pop.name = r.StringOr("name", "");
    pop.index = r.Int("index", 0, 5);
    pop.skuid = r.String("skuid");
    pop.isStarter = r.Bool("isStarter");
    d.rotation.push_back(std::move(pop));
  }
  return d;
}

const ShopData& ShopData::Get() {
  // The static runs the loader once, so a failed load is kept too: the shop then stays empty until
  // the program restarts.
  static const ShopData data = [] {
    auto j = engine::Resources::LoadJson(kFile);
    if (!j) return ShopData{};
    try {
      return Parse(std::string(kFile) + ".json", *j);
    } catch (const engine::DataError& e) {
      engine::Log::Error("shop: {}; the shop is empty", e.what());
      return ShopData{};
    }
  }();
  return data;
}

// The pointer leads into this object's own list. Callers must handle null, the answer for a pack
// the table lacks.
const PackConfig* ShopData::Pack(EPurchase sku) const {
  for (const auto& [value, pack] : packs)
    if (value == sku) return &pack;
  return nullptr;
}

const PackConfig* ShopData::Offer(const std::string& skuId) const {
  for (const PackConfig& p : offers)
    if (p.key == skuId) return &p;
  return nullptr;
}
