#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/skeleton_graphic.h"
#include "foundation/data/GameEnum.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/framework/BasePopup.h"

class InappPanelBase;

// One booster slot of the booster page: its pictures and the stock.
class ItemBooster : public engine::Component {
 public:
  engine::ui::Image *iconBooster = nullptr, *bgBooster = nullptr;
  engine::ui::Text* txtValue = nullptr;
  engine::GameObject* Glow = nullptr;
  engine::ui::Button* btnBooster = nullptr;
  std::function<void(int)> cbClickBooster;
  int index = 0;

  void Start() override;
  void InitBooster(const std::string& sprIcon, const std::string& sprBg, int value, int index,
                   std::function<void(int)> cbClickBooster);
  void ActiveBooster(bool value);
  void RefreshBooster(int value);

 private:
  engine::Connections links_;
};

// The booster page of the menu: pick a booster and a quantity, pay in gems, and watch
// the machine make it (14.3 s at time scale 1); the stock is stored at once.
class PurchaseBoosterPopup : public engine::Component {
 public:
  std::vector<ItemBooster*> itemBoosters;
  ItemBooster* boosterCook = nullptr;
  engine::Transform* boneFollow = nullptr;
  engine::GameObject *VFXOwnBooster = nullptr, *vfxOpen = nullptr, *vfxStart = nullptr;
  engine::ui::SkeletonGraphic* skel = nullptr;  // the machine
  std::string animOpen = "open", animIdle = "idle", animClose = "close";
  float _timeScale = 1;
  engine::GameObject *objSwitch = nullptr, *objNotify = nullptr, *objBlock = nullptr;
  engine::ui::CanvasGroup* canvasGroupAddBooster = nullptr;
  engine::GameObject* notEnoughGemPopup = nullptr;
  engine::ui::Button *btnPurchaseBooster = nullptr, *btnPlusBooster = nullptr, *btnMinusBooster = nullptr;
  engine::ui::Text *txtPrice = nullptr, *txtDes = nullptr, *txtBoosterNumber = nullptr;
  // Shown while the machine works (the rest of the page is faded out): what it makes and
  // the seconds until the drop.
  engine::ui::Text* txtStatus = nullptr;
  const BoostItemSO* boostItemSO = nullptr;
  const BoostItem* currentBoostItem = nullptr;
  int currentBoosterIndex = 0;
  int minBooster = 1, maxBooster = 5, currentBoosterNumber = 1;
  engine::Tween tw_scale;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  void InitBooster();
  void OnClickBooster(int index);
  void RefreshBooster();
  void InitCurrentBooster();
  void InitBoosterNumber();
  void UpdateBoosterNumber();
  void PlusBooster();
  void MinusBooster();
  void PurchaseItem();
  engine::Task IE_PurchaseBooster(int currentItemNumber);
  void ClearAnim(int track);
  void PlayAnim(const std::string& animName, bool loop, int track, float timeScale);
  bool running() const { return running_; }

 private:
  // The page as it is outside the sequence: usable, visible, lever up, no icon carried.
  void ResetMachine();
  int UnitPrice() const { return currentBoostItem ? currentBoostItem->price : 0; }
  engine::Tween fade_, lever_, cookScale_, cookJump_;
  bool running_ = false;
  bool started_ = false;
  // The sequence's end on scaled time, its quantity, and the last second shown.
  float doneAt_ = 0;
  int making_ = 0;
  int shownSeconds_ = -1;
  engine::Connections links_;
};

// A popup holding one shop pack panel.
class BoosterPopup : public BasePopup {
 public:
  InappPanelBase* starterPack = nullptr;
  engine::ui::Button *closeBtn = nullptr, *claimBtn = nullptr;
  void onCreatePopup() override;
  void onShowPopup() override;
};
