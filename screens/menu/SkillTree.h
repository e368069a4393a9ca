#pragma once
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/ButtonBase.h"

class NotEnoughGemPopup;
class PreviewUpgradeButton;
class UpgradePopup;

// The preview's single buy button: buys the node it was last given.
class UpgradeButton : public ButtonBase {
 public:
  engine::Event<> updateUIUpgrade;
  NotEnoughGemPopup* notEnoughPanel = nullptr;
  EUpgradeType upgradeType = EUpgradeType::doorHealthRate;
  PreviewUpgradeButton* nextPreviewButton = nullptr;
  int ID = 0;

  void OnClick() override;
  void Upgrade();
  void ActiveButton(bool on);
};

// One node of the tree: closed until its level, then open, then bought.
class PreviewUpgradeButton : public ButtonBase {
 public:
  EUpgradeType upgradeType = EUpgradeType::doorHealthRate;
  int ID = 0;
  int requiredLevel = 0;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* descriptText = nullptr;
  engine::GameObject* previewPanel = nullptr;
  engine::GameObject* imgLock = nullptr;
  engine::GameObject* ObjNotify = nullptr;
  engine::GameObject* iconOff = nullptr;
  engine::GameObject* iconOn = nullptr;
  engine::ui::Image* imgBg = nullptr;
  std::string sprBgUnlock = "node_bought";
  PreviewUpgradeButton* nextPreviewButton = nullptr;
  UpgradeButton* upgradeBtn = nullptr;
  engine::ui::Button* closePreviewBtn = nullptr;
  bool isUnlocked = false;
  bool isUpgraded = false;
  // The first purchase's hints: the hand on this node, and the one it hands over to.
  engine::GameObject* handTut = nullptr;
  engine::GameObject* handTut2 = nullptr;
  UpgradePopup* _upgradePopup = nullptr;

  void Initialize() override;
  void OnClick() override;
  void CheckState();
  void CheckUnlockState();
  void SetupUpgradePanel();
  void ClosePreview();

 private:
  engine::Connections links_;
};

// A tier label: from which night a group of nodes opens.
class UnlockUpgradeNight : public engine::Component {
 public:
  int requireLevel = 0;
  engine::GameObject* objLock = nullptr;
  engine::GameObject* objUnLock = nullptr;
  std::vector<engine::ui::Text*> text;
  void CHeckUnlockState();
};

// The skill-tree tab: a chain of nodes bought one after another for gems.
class UpgradePopup : public engine::Component {
 public:
  std::vector<PreviewUpgradeButton*> listPreviewUpgradeBtn;
  UpgradeButton* upgradeBtn = nullptr;
  std::vector<UnlockUpgradeNight*> upgradeNights;
  engine::GameObject* previewPanel = nullptr;
  engine::GameObject* handTut = nullptr;         // on the tree, at node 1
  engine::GameObject* previewHandTut = nullptr;  // in the preview, at the buy button
  engine::ui::Text* txtDes = nullptr;
  engine::ui::Text* txtPrice = nullptr;
  engine::ui::Image* imgIconPreview = nullptr;

  void Awake() override;
  void OnEnable() override;
  void UpdateUI();
  void UpdateDes();
  void ChangeIconPreview(const std::string& sprite);

  // Builds the page's nodes on the menu's skill-tree tab.
  static UpgradePopup* Build(engine::GameObject& tab);

 private:
  engine::Connection upgradeLink_;
};
