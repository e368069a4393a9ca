#pragma once
#include <mutex>
#include <queue>
#include <vector>

#include "foundation/framework/Singleton.h"
#include "meta/rewards/RewardItem.h"
#include "meta/rewards/RewardTypes.h"

// Turns a granted pack into changes of the wallet, the boosters, the skins and the
// remove-ad flag, and shows what was granted as a queue of reward popups, one list at
// a time, oldest first. The queue opens when the start-up sequence has finished.
class GlobalManager : public MonoSingleton<GlobalManager> {
 public:
  void Awake() override;

  void DistributePurchaseRewards(const std::vector<PackPayout>& pack, int32_t quantity);
  static void ShowRewards(const RewardList& list);
  // Credits the items of a quest row or a chest (gems, tickets, play energy) with the
  // reason given and, when `show`, queues them as one reward list.
  static void GrantItems(const std::vector<RewardItem>& items, const std::string& reason, bool show);
  static void StartShowRewardPopup();
  void ShowRewardPopup();

  bool isCanShowRewardPurchase() const { return _isCanShowRewardPurchase; }
  size_t queuedCount() const { return _queuedReward.size(); }

 private:
  std::mutex lock_;
  std::queue<RewardList> _queuedReward;
  bool _isCanShowRewardPurchase = false;
};
