/*
 * Declares the skin grid, its page and two trial popups, plus the call that registers the popups'
 * templates. Cells and page point at each other: a cell reports the selection and price to the
 * page, and the page tells its cells which skin is equipped. The widget pointers are plain and
 * start null; the builders fill them, and the methods test most of them before use. Each popup
 * keeps the skin it drew until its button or timer uses it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/BasePopup.h"
#include "foundation/framework/ButtonBase.h"

class NotEnoughGemPopup;
class ParticleFx;
namespace engine::ui {
// Declared inside its own namespace because the alias below has to name the same class.
class SkeletonGraphic;
}
using SkeletonGraphic = engine::ui::SkeletonGraphic;
class SkinShopPopup;

// One cell of the skin grid.
class ChooseSkinBtn : public ButtonBase {
 public:
  // Identifies the cell's data row and also serves as the index into the controller's preview
  // lists.
  ESkinType skinType = ESkinType::Default;
  engine::ui::Image* _avatar = nullptr;
  engine::ui::Text* _name = nullptr;
  engine::ui::Text* _skinPriceText = nullptr;
  // From here to previewCharacter the pointers lead to the page's one description panel, shared by
  // all cells, so the cell shown last decides what they display.
  engine::ui::Button* purchaseBtn = nullptr;
  engine::ui::Button* chooseBtn = nullptr;
  engine::GameObject* equippedBtn = nullptr;
  engine::ui::Text* skinPriceText = nullptr;
  engine::ui::Text* descriptText = nullptr;
  engine::ui::Text* txtName = nullptr;
  SkeletonGraphic* previewCharacter = nullptr;
  engine::GameObject* glowBox = nullptr;
  engine::GameObject* objSelect = nullptr;
  // Null until the page's Awake sets it.
  SkinShopPopup* _shopPopup = nullptr;

  void Initialize() override;
  void OnClick() override;
  void ShowSkinDescription();
  void IsChose(bool isChose);
  void ActivePrice(bool value);
  void ActiveObjSelected(bool value);
  void SetSkinPreview();
};

// The skins tab: a grid of cells and a description panel with Buy, Choose and Try.
class SkinShopPopup : public engine::Component {
 public:
  engine::ui::Button* purchaseSkinBtn = nullptr;
  engine::ui::Button* chooseSkinBtn = nullptr;
  engine::ui::Button* trySkin = nullptr;
  engine::GameObject* descriptPanel = nullptr;
  // Kept in grid order, which is also the order in which the cells appear.
  std::vector<ChooseSkinBtn*> chooseSkinBtns;
  engine::GameObject* skinPanel = nullptr;
  NotEnoughGemPopup* notEnoughGemPopup = nullptr;
  engine::GameObject* layoutGroup = nullptr;
  engine::ui::Text* txtPrice = nullptr;
  // The cell carrying the select mark, or null before the first one is marked. Whoever changes it
  // must first clear the old cell's mark.
  ChooseSkinBtn* currentSkinBtn = nullptr;
  // The skin last bought or equipped here; browsing does not change it.
  ESkinType currentSkin = ESkinType::Default;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void PurchaseSkin();
  void ChooseSkin();
  void TrySkin();
  void DisplaySkin();
  void UpdatePriceText(int price);

  static SkinShopPopup* Build(engine::GameObject& tab);

 private:
  // Runs as a coroutine started by OnEnable.
  engine::Task ActivateCells();
  engine::Connections links_;
};

// The shop's trial, after its ad: a random locked skin for the next match.
class TryShopSkinPopup : public BasePopup {
 public:
  engine::ui::Text* _name = nullptr;
  engine::ui::Text* _description = nullptr;
  engine::ui::Image* _avatar = nullptr;
  engine::ui::Button* playBtn = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  ESkinType skinType = ESkinType::Default;
  SkeletonGraphic* skelGhost = nullptr;
  std::string animName = "draw";
  SkeletonGraphic* skelChar = nullptr;
  ParticleFx* Vfx = nullptr;
  engine::GameObject* title = nullptr;
  engine::GameObject* objBlock = nullptr;
  // Holds the drawn name back until the reveal writes it to the label.
  std::string skinName;
  // True once play has begun, which makes onHidePopup leave the ads as they are.
  bool isStartTry = false;

  void onCreatePopup() override;
  void onShowPopup() override;
  void onHidePopup() override;
  void OnCloseClick() override;
  void StartTryGame();

 private:
  // The pending reveal, kept so that hiding or reopening the popup can cancel it.
  engine::Tween reveal_;
  engine::Connections links_;
};

// The lobby's offer to try a locked skin: free the first time, later for an ad. Closing
// it, however, lets the lobby's search show.
class TrySkinPopup : public BasePopup {
 public:
  engine::ui::Text* _name = nullptr;
  engine::ui::Text* _description = nullptr;
  engine::ui::Image* _avatar = nullptr;
  engine::ui::Button* tryBtn = nullptr;
  engine::ui::Button* freeBtn = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  ESkinType skinType = ESkinType::Default;

  void OnEnable() override;
  void OnDisable() override;
  void onShowPopup() override;
  void onHidePopup() override;
  void OnCloseClick() override;
  void TrySkin();
  void FreeSkin();

 private:
  // Filled in OnEnable and emptied in OnDisable, unlike the shop trial's links, which are made
  // once on creation.
  engine::Connections links_;
};

namespace skin_shop {
void RegisterTemplates();
}  // namespace skin_shop
