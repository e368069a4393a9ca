#pragma once
#include <cstdint>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/framework/BasePopup.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

class BaseItem;

// The menu of a tile that holds one of the player's items: the next level for gold and
// energy, one more level of the room's door or bed by a rewarded ad (three times a
// match), or the sale of a built item.
class UpgradeItemsPopup : public BasePopup {
 public:
  static constexpr int kMaxUpgradesByAds = 3;

  engine::ui::RectTransform* m_RecPopup = nullptr;
  // First panel: the item, its next level and what that level gives.
  engine::ui::Image* m_Icon1 = nullptr;
  engine::ui::Text* m_Name_1 = nullptr;
  engine::ui::Text* m_Des1 = nullptr;
  // Second panel: the ad upgrade or the sale.
  engine::ui::Image* m_Icon2 = nullptr;
  engine::ui::Text* m_Name_2 = nullptr;
  engine::ui::Text* m_Des2 = nullptr;
  engine::ui::Image* m_RemoveIcon = nullptr;
  engine::GameObject* m_AdsBtn = nullptr;
  engine::GameObject* m_SellBtn = nullptr;
  engine::ui::Text* m_PriceBuyTxt = nullptr;
  engine::ui::Text* m_EnergyBuyTxt = nullptr;
  engine::ui::Text* m_PriceRemove = nullptr;
  engine::ui::Button* m_UpgradeBtn = nullptr;
  engine::ui::Button* m_UpgradeBtnAds = nullptr;
  engine::ui::Button* m_RemoveBtn = nullptr;
  engine::ui::Button* m_CloseBtn = nullptr;
  engine::ui::Button* m_CloseBtn2 = nullptr;
  // The panels' own objects (the parents of the pictures above).
  engine::GameObject* m_Panel1 = nullptr;
  engine::GameObject* m_Panel2 = nullptr;
  int m_PriceItemSelect = 0;
  int m_EnergyItemSelect = 0;
  bool doneSubRequire = false;
  // The match's periodic hint has placed the hand already.
  bool isShowTutOther = false;
  engine::GameObject* handTut = nullptr;
  bool isDoor = false;
  // Ad upgrades of this match; the match start sets it to 0.
  static inline int countUpgradeByAds = 0;

  // The one instance, kept by the popup manager; made (and parked closed in its cache)
  // on first use. Null only when the popup framework cannot be built.
  static UpgradeItemsPopup* Get();
  // Shows the tutorial hand.
  static void ShowTutHand();
  // The periodic hint: the hand shown and kept when the menu opens.
  static void ShowHintHand();
  // Closes the menu when it is open (an item of the player's was destroyed).
  static void HideIfShown();

  void Awake() override;
  void OnDestroy() override;
  void onHidePopup() override;

  // Called by the tile right after the popup shows.
  void ShowInfo(BaseItem* item);
  void CheckEnableBtn(int totalCoin, int totalEnergy);
  void Upgrade();
  void UpgradeAds();
  void RemoveObj();

 private:
  void FillFirstPanel(BaseItem* item);
  void ShowCostRows();
  void ShowSalePanel(BaseItem* item);
  engine::Connection enableSub_;
  engine::Connections links_;
};
