#pragma once
#include <functional>
#include <string>

#include "engine/services/simulated_store.h"
#include "meta/rewards/RewardTypes.h"

// The game's side of the store: requests a pack by its EPurchase value or an offer by
// its key, and on a grant pays it through the reward queue. A refusal (cancelled,
// failed, timed out) shows the notice. onDone runs once, whatever the outcome. A
// grant is recorded with its credit and acknowledged to the store once both are stored.
class PurchaseService {
 public:
  using Done = std::function<void(engine::StoreResult)>;

  static void Request(EPurchase sku, int quantity, Done onDone);
  // An offer pack; its payout entries (if any) are paid as a pack's are.
  static void RequestOffer(const std::string& skuId, Done onDone);
  // Pays the store's grants that a kill or a failed save left unacknowledged, each
  // exactly once; done once the reward queue exists at start-up.
  static void FinishUnfinished();
  // Hands the catalogue (titles and prices) to the store; done once at start-up.
  static void FillStore();
  // The notice for a refusal; "" for a grant.
  static std::string RefusalText(engine::StoreResult result);
};
