#pragma once
#include "engine/core/object.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {
class Image;
class Button;
class Animator;
}  // namespace engine::ui

// The HUD's ultimate button: charges for 30 s from the first boss on and after each
// use, and can be pressed only while the player walks. The in-match screen holds one;
// the match code reaches it through the static entry points.
class SpecialSkill : public engine::Component {
 public:
  static constexpr float kCharge = 30;

  engine::ui::Image* icon = nullptr;
  engine::ui::Image* fillImg = nullptr;
  engine::ui::Button* skillBtn = nullptr;
  engine::ui::Animator* animBtn = nullptr;
  bool isStartCount = false;
  bool isStartGame = false;
  float timeCount = 0;
  float timeCd = kCharge;

  // The live button; made on the first Init when the screen has none.
  static SpecialSkill* Current();
  static void Init();
  static void SetStartCount();
  static void CheckInOutPlayer(bool isEnable);

  // A button placed on a screen is the live one.
  void Awake() override { current_ = this; }
  void Update() override;
  void OnDisable() override;
  void SetFill(float fill);
  void EnableSkill(bool isEnable);
  void OnClick();
  // Fill amount shown (1 empty, 0 ready) and whether the button takes presses.
  float Fill() const;
  bool Interactable() const;

 private:
  void DoInit();
  void DoCheckInOut(bool isEnable);
  float fill_ = 1;
  bool interactable_ = false;
  engine::Connection click_;
  static inline engine::Ref<SpecialSkill> current_;
};
