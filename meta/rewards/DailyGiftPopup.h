#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/framework/BasePopup.h"
#include "meta/rewards/RewardCells.h"

// One day of the calendar.
class DailyItem : public engine::Component {
 public:
  engine::GameObject* objActive = nullptr;
  engine::GameObject* objClaimed = nullptr;
  engine::ui::Text* txtDay = nullptr;
  std::vector<engine::ui::Text*> txtReward;

  void Init(int day, const DailyGift& row);
  void ActiveClaim(bool isClaim);
};

// The seven-day login calendar: one claim per calendar day, in order, free or doubled
// by a rewarded ad; after the seventh it is finished for good.
class DailyGiftPopup : public BasePopup {
 public:
  static constexpr const char* kName = "DailyGiftPopup";
  static constexpr int kDays = 7;
  // How the day of the last claim is stored, whatever the device's culture.
  static constexpr const char* kDateFormat = "%Y-%m-%d";

  std::vector<engine::ui::Button*> closeBtn;
  std::vector<DailyItem*> daysBtn;
  engine::GameObject* receivePopup = nullptr;
  // Cells of the receive panel: gems, tickets, skin.
  std::vector<ItemReward*> itemRewards;
  engine::ui::Button* okBtn = nullptr;
  engine::ui::Button* claimBtn = nullptr;
  engine::ui::Button* adsClaimBtn = nullptr;
  int gemGift = 0;
  int ticketGift = 0;
  bool isFirstShow = true;

  // 1 on a new gift day, 0 otherwise; marks the day as seen.
  static int Check();
  // Whether a gift can be claimed now.
  static bool CanClaim();
  // Today's local date in the stored form.
  static std::string Today();

  void onCreatePopup() override;
  void onShowPopup() override;
  void onHidePopup() override;

  void ClaimFree();
  void ClaimByAd();

  static void RegisterTemplate();

 private:
  void SetClaimButtons();
  void TakeAmounts(int factor);
  void Grant();
  void HideReceive();
  const DailyGift* Row() const;
  engine::Connections links_;
};
