#include "meta/shop/PurchaseService.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "foundation/data/MutilLanguage.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/shop/ShopData.h"

using engine::StoreResult;

namespace {

void Ask(const std::string& key, int quantity, const std::vector<PackPayout>* entries, PurchaseService::Done onDone) {
  if (key.empty()) {
    engine::Log::Error("shop: a request for a pack without a key");
    if (onDone) onDone(StoreResult::Failed);
    return;
  }
  std::vector<PackPayout> pay = entries ? *entries : std::vector<PackPayout>{};
  engine::SimulatedStore::Get().Request(
      key, quantity, [pay = std::move(pay), quantity, onDone = std::move(onDone)](StoreResult result) {
        if (result == StoreResult::Granted) {
          if (GlobalManager* g = GlobalManager::Instance(); g && !pay.empty())
            g->DistributePurchaseRewards(pay, quantity);
          if (PurchaseService::onGranted) PurchaseService::onGranted();
          if (onDone) onDone(result);
          return;
        }
        // The caller ends its wait first, so the notice is not shown under (or
        // closed with) the wait overlay.
        if (onDone) onDone(result);
        if (PurchaseService::showNotice) PurchaseService::showNotice(PurchaseService::RefusalText(result));
      });
}

// A notice in the player's language; the English one when the table lacks it.
std::string Text(const std::string& key, const std::string& english) {
  const std::string text = MutilLanguage::getStringWithKey(key);
  return text.empty() ? english : text;
}

}  // namespace

void PurchaseService::Request(EPurchase sku, int quantity, Done onDone) {
  const PackConfig* pack = ShopData::Get().Pack(sku);
  Ask(ShopData::Key(sku), quantity, pack ? &pack->entries : nullptr, std::move(onDone));
}

void PurchaseService::RequestOffer(const std::string& skuId, Done onDone) {
  const PackConfig* offer = ShopData::Get().Offer(skuId);
  const std::string key = offer && !offer->storeKey.empty() ? offer->storeKey : skuId;
  Ask(key, 1, offer ? &offer->entries : nullptr, std::move(onDone));
}

void PurchaseService::FillStore() {
  std::vector<engine::StoreProduct> products;
  const ShopData& d = ShopData::Get();
  for (const auto& [sku, pack] : d.packs) products.push_back({pack.key, pack.title, pack.price});
  for (const PackConfig& p : d.offers)
    if (p.storeKey.empty()) products.push_back({p.key, p.title, p.price});
  engine::SimulatedStore::Get().SetCatalogue(std::move(products));
}

std::string PurchaseService::RefusalText(StoreResult result) {
  switch (result) {
    case StoreResult::Granted: return "";
    case StoreResult::Cancelled: return Text("shop_cancelled", "The purchase was cancelled.");
    case StoreResult::Failed: return Text("shop_failed", "The purchase failed. Please try again later.");
    case StoreResult::TimedOut: return Text("shop_timed_out", "The store did not answer. Please try again later.");
  }
  return "";
}
