#include "meta/shop/PurchaseService.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/data/MutilLanguage.h"
#include "meta/rewards/GlobalManager.h"
#include "meta/shop/ShopData.h"
#include "meta/shop/ShopHooks.h"

using engine::StoreResult;

namespace {

// Orders credited and not yet known to be acknowledged, one word each. Written in the
// same commit as the credit, so a grant is paid once: the store hands an order out
// again until it is acknowledged, and an order on this list is not paid again.
constexpr const char* kCreditedKey = "purchase_credited";

std::vector<std::string> CreditedOrders() {
  std::vector<std::string> out;
  std::istringstream words(engine::PlayerPrefs::GetString(kCreditedKey));
  for (std::string w; words >> w;) out.push_back(w);
  return out;
}

void SetCreditedOrders(const std::vector<std::string>& orders) {
  std::string text;
  for (const std::string& o : orders) text += (text.empty() ? "" : " ") + o;
  if (text.empty()) engine::PlayerPrefs::DeleteKey(kCreditedKey);
  else engine::PlayerPrefs::SetString(kCreditedKey, text);
}

bool IsCredited(const std::string& order) {
  const auto orders = CreditedOrders();
  return std::find(orders.begin(), orders.end(), order) != orders.end();
}

// Pays a granted order unless it was paid already, and acknowledges it once the
// payment is stored. False when nothing could pay it now (it stays with the store).
bool Settle(const engine::StorePurchase& order, const std::vector<PackPayout>& pay, int quantity) {
  GlobalManager* g = GlobalManager::Instance();
  if (!IsCredited(order.order)) {
    if (!pay.empty() && !g) {
      engine::Log::Warning("shop: purchase {} ({}) waits: nothing to pay it with yet", order.order, order.sku);
      return false;
    }
    auto orders = CreditedOrders();
    orders.push_back(order.order);
    SetCreditedOrders(orders);
    if (!pay.empty()) g->DistributePurchaseRewards(pay, quantity);
    engine::PlayerPrefs::Save();
  }
  // Until the credit is in the store the order stays open: the next start pays it
  // again if the credit never got there, and only acknowledges it if it did.
  if (engine::PlayerPrefs::IsOpen() && !engine::PlayerPrefs::Unsaved()) {
    engine::SimulatedStore::Get().Acknowledge(order.order);
    auto orders = CreditedOrders();
    orders.erase(std::remove(orders.begin(), orders.end(), order.order), orders.end());
    SetCreditedOrders(orders);
  }
  return true;
}

const PackConfig* PackByKey(const std::string& key) {
  const ShopData& d = ShopData::Get();
  for (const auto& [sku, pack] : d.packs)
    if (pack.key == key) return &pack;
  return d.Offer(key);
}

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
          if (const engine::StorePurchase* order = engine::SimulatedStore::Get().granting())
            Settle(*order, pay, quantity);
          ShopHooks::Get().Granted();
          if (onDone) onDone(result);
          return;
        }
        // The caller ends its wait first, so the notice is not shown under (or
        // closed with) the wait overlay.
        if (onDone) onDone(result);
        ShopHooks::Get().ShowNotice(PurchaseService::RefusalText(result));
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

void PurchaseService::FinishUnfinished() {
  auto& store = engine::SimulatedStore::Get();
  const std::vector<engine::StorePurchase> open = store.unacknowledged();  // settling edits it
  for (const engine::StorePurchase& order : open) {
    const PackConfig* pack = PackByKey(order.sku);
    if (!pack) {
      engine::Log::Warning("shop: purchase {} is of an unknown pack {}; it stays with the store", order.order,
                           order.sku);
      continue;
    }
    if (!IsCredited(order.order))
      engine::Log::Info("shop: paying purchase {} ({} x{}) granted before the last exit", order.order, order.sku,
                        order.quantity);
    Settle(order, pack->entries, order.quantity);
  }
  // Orders the store no longer holds were acknowledged: forget them.
  auto orders = CreditedOrders();
  const auto& still = store.unacknowledged();
  orders.erase(std::remove_if(orders.begin(), orders.end(),
                              [&](const std::string& o) {
                                return std::none_of(still.begin(), still.end(),
                                                    [&](const engine::StorePurchase& p) { return p.order == o; });
                              }),
               orders.end());
  SetCreditedOrders(orders);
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
