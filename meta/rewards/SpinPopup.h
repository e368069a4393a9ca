#pragma once
#include <functional>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/MenuDataSO.h"
#include "foundation/framework/BasePopup.h"

class Needle;
class ParticleFx;
namespace engine::ui {
class SkeletonGraphic;
}
using SkeletonGraphic = engine::ui::SkeletonGraphic;

// The lucky wheel: a spin costs a ticket, or a rewarded ad without one; the very first
// spin of an installation lands on slot 1. The prize is paid as it is drawn, so leaving
// mid-turn loses nothing; the receive panel only shows it.
class SpinPopup : public BasePopup {
 public:
  static constexpr const char* kName = "SpinPopup";
  // Gems a skin slot pays when no skin is left to give.
  static constexpr int kNoSkinLeftGems = 50;

  engine::GameObject* wheel = nullptr;
  engine::ui::Button* startSpinBtn = nullptr;
  engine::ui::Button* spinAdsBtn = nullptr;
  engine::ui::Button* closeBtn = nullptr;
  int numberOfGift = 6;
  float rotateDuration = 4;
  int rotateTime = 5;
  // The turn's progress over 0 .. 1; ends at 1.
  std::function<float(float)> curve = [](float t) { return 1 - (1 - t) * (1 - t) * (1 - t); };
  std::vector<engine::ui::Text*> spinItems;
  engine::GameObject* receivePopup = nullptr;
  engine::ui::Button* okBtn = nullptr;
  engine::ui::Text* rewardClaim = nullptr;
  // The won skin's preview; its parent is the receive panel's skin row.
  SkeletonGraphic* skinReward = nullptr;
  engine::ui::Text* skinName = nullptr;
  float angleOfOneGift = 60;
  float currentTime = 0;
  int indexGiftRandom = 0;
  int randomSkin = 0;
  std::vector<Skin> lockSkinList;
  engine::GameObject* obj = nullptr;
  engine::ui::Image* imgFill = nullptr;
  SkeletonGraphic* skelSpin = nullptr;
  engine::ui::Text* txtSpin = nullptr;
  engine::ui::CanvasGroup* spinCenter = nullptr;
  ParticleFx* VFXSmoke = nullptr;
  engine::Tween tw_scale;
  Needle* needle = nullptr;

  void onCreatePopup() override;
  void onShowPopup() override;
  void OnEnable() override;
  void OnDisable() override;

  void WatchAdsToSpin();
  void Rotate();
  engine::Task RotateWheel();
  void AnimSpin(bool active);
  void PlayAnim(const std::string& name, bool loop, int track, float timeScale);
  void ClearAnim(int track);
  bool spinning() const { return spinning_; }
  void ShowPopupReward();
  void OkClick();
  void AddReward();
  // Draws the slot (the first spin ever lands on slot 1) and pays it.
  void DrawPrize();
  void CheckTicket();
  // The slot of a draw r in [1, 102).
  static int SlotOfDraw(int r);
  // Where a turn's draw in [1, 102) comes from: the game's random source unless set.
  std::function<int()> roll;

  static void RegisterTemplate();

 private:
  const Reward* Slot(int k) const;
  void Highlight(int k, bool on);
  void Shake();
  bool spinning_ = false;
  float startAngle_ = 0, angleWant_ = 0;
  bool skinFallback_ = false;
  // A spin paid by an ad that ended after the wheel was closed: shown at the next open.
  bool unseenPrize_ = false;
  engine::TaskHandle turn_;
  engine::Tween centerFade_, textFade_, fillBack_;
  engine::Connections links_;
};
