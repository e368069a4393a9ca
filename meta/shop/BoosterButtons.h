#pragma once
// The menu's older single-booster controls, placed where a layout wants them.
#include <array>
#include <string>

#include "engine/core/connection.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/framework/ButtonBase.h"

class NotEnoughGemPopup;

// A booster's description, shown beside the button that asked.
class DesPanel : public engine::Component {
 public:
  engine::ui::Button* closeBtn = nullptr;
  engine::ui::Text* desText = nullptr;
  void Initialize();
  void Close();

 private:
  engine::Connections links_;
};

// Picks a booster kind: shows its stock, its price when chosen, and its description.
class ChooseItemButton : public ButtonBase {
 public:
  EBoostItem boostItem = EBoostItem::BurnBosses;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* itemNumberText = nullptr;
  std::array<std::string, 2> sprite;  // [0] not chosen, [1] chosen
  engine::ui::Image* image = nullptr;
  DesPanel* desPanel = nullptr;

  void Initialize() override;
  void OnClick() override;
  void ChangeItemNumberText();
  void IsChose(bool isChose);

 private:
  void SetUpDesPanel();
};

// Buys one booster of its kind for its gem price.
class PurchaseBoosterButton : public engine::Component {
 public:
  EBoostItem boostItem = EBoostItem::BurnBosses;
  ChooseItemButton* chooseItemBtn = nullptr;
  engine::ui::Text* priceText = nullptr;
  NotEnoughGemPopup* notEnoughGemPopup = nullptr;
  int price = 0;

  void Start() override;
  void Purchase();

 private:
  engine::Connections links_;
};

// Buys one booster of the chosen kind, showing its stock and description.
class PurchaseItemButton : public ButtonBase {
 public:
  EBoostItem choseBoostItem = EBoostItem::BurnBosses;
  NotEnoughGemPopup* notEnoughGemPopup = nullptr;
  engine::ui::Text* numTxt = nullptr;
  engine::ui::Text* desTxt = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnClick() override;
  void PurchaseItem();
};

// Slides the booster list in and out.
class ShowBoosterButton : public engine::Component {
 public:
  engine::ui::Button* showButton = nullptr;
  engine::ui::Animation* anim = nullptr;
  engine::Transform* arrow = nullptr;
  bool isShow = false;
  void Start() override;
  void ShowBooster();

 private:
  engine::Connections links_;
};

namespace booster_rows {
// The booster data's row of a kind; null when the data has none.
const BoostItem* Row(EBoostItem kind);
}  // namespace booster_rows
