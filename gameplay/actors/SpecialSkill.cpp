/*
 * Runs the ultimate button as a small state machine over fill, the countdown and whether the
 * player walks. Init resets it, SetStartCount lets Update count down, and a press plays the
 * player's skill and starts the count again. Once charged, isStartCount is false, and that flag,
 * not the fill, remembers the charge while the player lies in bed.
 */
#include "gameplay/actors/SpecialSkill.h"

#include "engine/core/time.h"
#include "engine/ui/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/data/DataManager.h"
#include "gameplay/actors/BaseSkill.h"
#include "gameplay/actors/PlayerMovement.h"
#include "gameplay/match/GameController.h"

namespace {

PlayerMovement* Player() {
  auto* gc = GameController::Instance();
  return gc ? gc->playerMovement : nullptr;
}

bool PlayerWalking() {
  PlayerMovement* p = Player();
  return p && p->isMove;
}

}  // namespace

SpecialSkill* SpecialSkill::Current() { return current_.get(); }

void SpecialSkill::Init() {
  if (!current_) {
    auto* go = engine::GameObject::Create("SpecialSkill");
    current_ = go->AddComponent<SpecialSkill>();
  }
  current_->DoInit();
}

void SpecialSkill::SetStartCount() {
  if (!current_) return;
  current_->isStartCount = true;
  current_->isStartGame = true;
}

void SpecialSkill::CheckInOutPlayer(bool isEnable) {
  if (current_) current_->DoCheckInOut(isEnable);
}

void SpecialSkill::DoInit() {
  current_ = this;
  auto* gc = GameController::Instance();
  if (icon && gc && DataManager::IsLoaded())
    if (const auto& chars = DataManager::Assets().dataCharacter)
      icon->setSprite(chars->GetImgSpecialSkill(gc->currSkin));
  SetFill(1);
  // Init can run again on the same button, so the connected() test prevents a second listener and
  // a double press.
  if (skillBtn && !click_.connected()) click_ = skillBtn->onClick.AddListener([this] { OnClick(); });
  // Must follow SetFill(1), which switches the count on; the button has to wait for
  // SetStartCount().
  isStartCount = false;
  isStartGame = false;
  timeCd = kCharge;
}

void SpecialSkill::OnDisable() {
  click_.Disconnect();
}

float SpecialSkill::Fill() const { return fillImg ? fillImg->fillAmount() : fill_; }

bool SpecialSkill::Interactable() const { return skillBtn ? skillBtn->interactable() : interactable_; }

// Zero means ready and leaves the timer alone; other values disable the button and begin a full
// charge.
void SpecialSkill::SetFill(float fill) {
  fill_ = fill;
  if (fillImg) fillImg->setFillAmount(fill);
  if (fill == 0) {
    EnableSkill(true);
    return;
  }
  transform().setLocalScale({1, 1, 1});
  EnableSkill(false);
  timeCd = kCharge;
  isStartCount = true;
}

void SpecialSkill::EnableSkill(bool isEnable) {
  // Enabling is refused while the player is not walking; disabling always goes through.
  if (isEnable && !PlayerWalking()) return;
  interactable_ = isEnable;
  if (skillBtn) skillBtn->setInteractable(isEnable);
  if (animBtn) {
    if (isEnable) animBtn->setEnabled(true);
    else animBtn->setEnabled(false);
  }
}

void SpecialSkill::Update() {
  if (!isStartCount || !isStartGame) return;
  timeCd -= engine::Time::deltaTime();
  // The ring empties with the time left: 7.5 s of 30 gives 0.25. The last step may fall below
  // zero, which SetFill() then replaces with an exact value.
  fill_ = timeCd / kCharge;
  if (fillImg) fillImg->setFillAmount(fill_);
  if (timeCd > 0) return;
  bool walking = PlayerWalking();
  SetFill(walking ? 0.0f : 1.0f);
  // SetFill(1) has just switched the count on again, so this must come last. A charge that ends in
  // bed then waits, and DoCheckInOut(true) can show it at once.
  isStartCount = false;
}

void SpecialSkill::OnClick() {
  if (!Interactable()) return;
  PlayerMovement* p = Player();
  if (p && p->specialSkill)
    if (auto* skill = p->specialSkill->GetComponent<BaseSkill>()) skill->PlayUlti();
  SetFill(1);
}

void SpecialSkill::DoCheckInOut(bool isEnable) {
  if (!isStartGame) return;
  // Still charging, so getting up does not make the button ready.
  if (isEnable && isStartCount) return;
  interactable_ = isEnable;
  if (skillBtn) skillBtn->setInteractable(isEnable);
  if (animBtn) animBtn->setEnabled(isEnable);
  if (isEnable) {
    fill_ = 0;
    // Lying down hides a ready charge as empty without restarting the count.
    if (fillImg) fillImg->setFillAmount(0);
  } else if (Fill() == 0) {
    fill_ = 1;
    if (fillImg) fillImg->setFillAmount(1);
  }
}
