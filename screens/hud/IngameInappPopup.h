#pragma once
#include <functional>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/BasePopup.h"
#include "foundation/framework/ButtonBase.h"
#include "meta/rewards/RewardTypes.h"

class ClosePopupBtn;
class IngameInappPopup;

// The three ways of the refill popup to one booster of a kind.
class BoosterAdsBtn : public ButtonBase {
 public:
  EBoostItem boostItem = EBoostItem::BurnBosses;
  std::vector<engine::GameObject*> boosterIcon;  // by EBoostItem value
  IngameInappPopup* popup = nullptr;

  void SetupBooster(EBoostItem item);
  void OnClick() override;
  void GetBooster();
};

class BoosterPurchaseBtn : public ButtonBase {
 public:
  static inline engine::Event<> UpdateBoosterUI;
  EBoostItem boostItem = EBoostItem::BurnBosses;
  std::vector<engine::GameObject*> boosterIcon;
  engine::ui::Text* priceText = nullptr;
  IngameInappPopup* popup = nullptr;

  void SetupBooster(EBoostItem item);
  void OnClick() override;
  void GetBooster();
};

class BuyInappBoosterBtn : public ButtonBase {
 public:
  static inline engine::Event<> UpdateBoosterUI;

  EBoostItem boostItem = EBoostItem::BurnBosses;
  std::vector<engine::GameObject*> boosterIcon;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* numText = nullptr;
  engine::ui::Button* _button = nullptr;
  IngameInappPopup* popup = nullptr;

  void Start() override;
  void SetupBooster(EBoostItem item);
  void OnClick() override;
  void GetBooster();
  static EPurchase PackOf(EBoostItem item);

 private:
  engine::Task HideAfterGrant();
};

// The in-match refill of an empty booster: a rewarded ad, its gem price, or a pack.
// Hiding tells the booster buttons which kind it was about.
class IngameInappPopup : public BasePopup {
 public:
  static inline engine::Event<EBoostItem> UpdateBoosterUI;

  BuyInappBoosterBtn* buyInappBoosterBtn = nullptr;
  BoosterAdsBtn* boosterAdsBtn = nullptr;
  BoosterPurchaseBtn* boosterPurchaseBtn = nullptr;
  ClosePopupBtn* closePopupBtn = nullptr;
  std::vector<engine::GameObject*> inGameBoosterPanel;
  engine::ui::Text* desText = nullptr;
  EBoostItem boostItem = EBoostItem::BurnBosses;

  void Awake() override;
  void onShowPopup() override;
  void onHidePopup() override;
  void ChangeBoosterType(EBoostItem item);

  static void RegisterTemplate();

 private:
  // While shown: a menu booster button retargets the popup to its kind.
  engine::Connection menuButtons_;
};
