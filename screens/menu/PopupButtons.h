#pragma once
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "foundation/data/GameEnum.h"
#include "foundation/framework/ButtonBase.h"
#include "foundation/framework/LegacyRegistries.h"

class BottomMainBtn;

// A layout button that opens the popup its value names.
class ShowPopupBtn : public ButtonBase {
 public:
  EPopup popup = EPopup::PurchaseBooster;
  void OnClick() override;
};

// A layout button that closes the popup its value names.
class ClosePopupBtn : public ButtonBase {
 public:
  EPopup popup = EPopup::PurchaseBooster;
  void OnClick() override;
};

// Points the bottom tab bar at the shop tab.
class GemShopRefButton : public ButtonBase {
 public:
  static inline engine::Event<int> OnShowGemShop;
  BottomMainBtn* shopBtn = nullptr;
  void Initialize() override;
  void OnClick() override;
};

// Opens the booster refill popup for one kind.
class ShowGetBoosterPopupBtn : public ShowPopupBtn {
 public:
  static inline engine::Event<EBoostItem> OnClickBtn;
  EBoostItem boostItem = EBoostItem::BurnBosses;
  void OnClick() override;
};

// The first-run walk from the menu to the first match: fight, Survival, Play, Ready,
// each over a dark overlay with a pointing hand; stored as done after Ready.
class TutController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Tutorial/TutCtrl";
  int StepTut = 0;
  engine::ui::Image* root = nullptr;
  engine::ui::Image* handTut = nullptr;

  void Start() override;
  void OnDestroy() override;
  void ShowTut(float timeDelay);
  void SetHandTut();
  void DoneStep(engine::GameObject* tutTarget);
  // The step's target (null when it is not there yet).
  engine::GameObject* Target() const;

  // Creates the tutorial under the popups' canvas (the daily gift's first close).
  static TutController* Create();
  static void RegisterTemplate();

 private:
  void Release(engine::GameObject* target);
  engine::Tween delay_;
  engine::Ref<engine::GameObject> target_;
  engine::Ref<engine::GameObject> targetParent_;
  int targetIndex_ = 0;
  engine::Connection click_;
};
