#pragma once
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/BasePopup.h"
#include "foundation/framework/ButtonBase.h"

class NotEnoughGemPopup;

// The purchase's receive panel: shows the tickets just bought (already credited) until
// the player collects them.
class ClaimButton : public ButtonBase {
 public:
  engine::GameObject* receivePanel = nullptr;
  int TicketNum = 0;
  void OnClick() override;
  void Claim();
};

// Buys `ticketNumber` tickets for `price` gems. The tickets are credited at once, so a
// close or a quit before the claim loses none.
class BuyTicketButton : public ButtonBase {
 public:
  engine::Event<> updateUITicket;
  int ticketNumber = 10;
  int price = 30;
  engine::ui::Text* ticketText = nullptr;
  engine::ui::Text* priceText = nullptr;
  NotEnoughGemPopup* notEnoughGemPopup = nullptr;
  engine::GameObject* receivePanel = nullptr;
  ClaimButton* claimBtn = nullptr;
  engine::ui::Text* receiveTicketText = nullptr;
  void Initialize() override;
  void OnClick() override;
  void BuyTicket();
};

// Claims the tickets of one ticket mission once it has reached its requirement.
class ClaimTicketButton : public ButtonBase {
 public:
  engine::Event<> updateUITicket;
  EMission mission = EMission::WatchAds;
  int ticketNumber = 1;
  engine::ui::Text* progressText = nullptr;
  void OnClick() override;
  void ClaimTicket();
  void CheckState();
};

class TicketPopup : public BasePopup {
 public:
  static constexpr const char* kName = "TicketPopup";
  engine::ui::Text* timeText = nullptr;
  engine::ui::Text* buyText = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  std::vector<BuyTicketButton*> buyBtns;
  std::vector<ClaimTicketButton*> claimBtns;
  ClaimButton* claimTicketBtn = nullptr;
  NotEnoughGemPopup* notEnoughGemPopup = nullptr;

  void onCreatePopup() override;
  void onShowPopup() override;
  void UpdateTicketUI();
  void UpdateReceiveBtn();

  static void RegisterTemplate();

 private:
  std::vector<engine::Connection> buttonLinks_;
  engine::Connections links_;
};

// Gives `rewardNumber` of `resource` for a rewarded ad or for 15 gems.
class EarnResoucesPopup : public BasePopup {
 public:
  static constexpr int kGemPrice = 15;
  RES_type resource = RES_type::ENERGY;
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Button* purchaseBtn = nullptr;
  engine::ui::Button* watchAds = nullptr;
  engine::ui::Button* watchAds_2 = nullptr;
  int rewardNumber = 1;
  engine::ui::Text* rewardText = nullptr;

  void onCreatePopup() override;
  void onShowPopup() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCloseClick() override;
  void WatchAds();
  void PurchaseItem();

 private:
  engine::Connections links_;
};

// The main menu's button that gives 5 gems for a rewarded ad.
class WatchAdsGemButton : public ButtonBase {
 public:
  static constexpr int kGems = 5;
  void OnClick() override;
  void WatchAds();
};

// The ticket shop's popup: no behaviour of its own yet (showing and hiding it do nothing
// beyond the framework's steps).
class TicketShopPopup : public BasePopup {};

namespace earning {
// Every rewarded ad watched for a resource also counts toward the ticket mission.
void CountAdWatched();
}  // namespace earning
