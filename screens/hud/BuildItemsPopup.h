#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/event.h"
#include "engine/ui/ui_event.h"
#include "foundation/data/DataItemSO.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/BasePopup.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

// One card of the build menu: an item kind with its name, picture, description, price
// and build count, and the button that builds it on the selected tile.
class UIItemBuild : public engine::Component {
 public:
  // Sprites of the price: gold or match energy.
  std::string iconGold = "icon_gold";
  std::string iconDiamond = "icon_energy";
  engine::ui::Image* icon = nullptr;
  engine::ui::Text* nameItem = nullptr;
  engine::ui::Text* des = nullptr;
  engine::ui::Image* iconGoldDiamond = nullptr;
  engine::ui::Text* priceTxt = nullptr;
  engine::ui::Text* countBuildTxt = nullptr;
  engine::ui::Button* m_BuildBtn = nullptr;
  // At most one of them is above 0.
  int price = 0;
  int energy = 0;
  GameEnum::TileState m_NameItem = GameEnum::TileState::Gun;
  bool isMaxBuild = false;

  void Awake() override;
  void FillData(const ItemStat& itemStat);
  void CheckEnableBtn(int totalCoin, int totalEnergy);
  void Build();

 private:
  engine::Connection click_;
};

// A page tab of the build menu, with the highlight of the page on show.
class BuildTab : public engine::Component {
 public:
  engine::ui::Button* btnTab = nullptr;
  engine::GameObject* objOn = nullptr;

  void InitTab(std::function<void()> onClick);
  void ActiveObjOn(bool active);

 private:
  engine::Connection click_;
};

// The build menu of an empty tile of the player's room: pages of four item cards,
// one tab per page, and the tutorial hand of the first matches.
class BuildItemsPopup : public BasePopup {
 public:
  static constexpr int kCardsPerPage = 4;
  static constexpr int kPages = 5;

  engine::ui::Button* m_CloseBtn = nullptr;
  engine::ui::Button* m_CloseBtn2 = nullptr;
  std::vector<BuildTab*> buildTabs;
  std::array<UIItemBuild*, kCardsPerPage> m_UIItemsBuild{};
  engine::ui::RectTransform* handTut = nullptr;
  // The match's periodic hint has placed the hand already.
  bool isShowTutOther = false;

  // The one instance, kept by the popup manager; made (and parked closed in its cache)
  // on first use. Null only when the popup framework cannot be built.
  static BuildItemsPopup* Get();
  // Shows the tutorial hand where it stands.
  static void ShowTutHand();
  // The periodic hint: the hand at this anchored position, kept when the menu opens.
  static void ShowHintHand(engine::Vec2 anchoredPos);

  void Awake() override;
  void OnDestroy() override;
  void onHidePopup() override;

  // Called by the tile before the popup shows.
  void FillData();
  void FillDataBtn(int page);
  // Every card follows the match's gold and energy.
  void AddEvent();
  void ClosePopup();

 private:
  void ShowHand(bool show, engine::Vec2 anchoredPos);
  std::vector<engine::Connection> enableSubs_;
  engine::Connections links_;
};

// A button enabled by cost alone; its click does nothing. Placed by the editor.
class BuyItemsCtrl : public engine::Component {
 public:
  GameEnum::TileState tileState = GameEnum::TileState::Gun;
  int gold = 0;
  int energy = 0;
  engine::ui::Button* m_BuildBtn = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void CheckEnableBtn(int totalCoin, int totalEnergy);
  void ClickBtn() {}

 private:
  engine::Connection enableSub_;
  engine::Connections links_;
};

// A marker component of the build menu's layout; it has no behaviour.
class BuildPopup : public engine::Component {};
