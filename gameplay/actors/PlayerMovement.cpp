/*
 * Drives the player's character with the joystick until it reaches a bed, then switches it between
 * lying and walking. isMove is the gate: FixedUpdate does nothing while it is false, so the code
 * that clears it also stops the body. Initialize sets up a fresh walk, DoneToBed handles the first
 * arrival and works out posOut, and GetInOutWork later toggles between the two, using posOut as
 * the place to stand up. The skill animations share timeWaitSkill, which holds back run and idle
 * until they have played.
 */
#include "gameplay/actors/PlayerMovement.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/AddressableCtrl.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "gameplay/actors/SpecialSkill.h"

void PlayerMovement::Awake() {
  BaseCharacter::Awake();
  rb2d = GetComponent<engine::Rigidbody2D>();
}

void PlayerMovement::SetVelocity(engine::Vec2 v) {
  if (rb2d) rb2d->setVelocity(v);
}

void PlayerMovement::ShowJoystick(bool on) {
  if (!joystick) return;
  if (on) joystick->Show();
  else joystick->Hide();
}

// The second child: the marker shown over the character while it walks.
void PlayerMovement::ShowIndicator(bool on) {
  if (transform().childCount() > 1) transform().GetChild(1)->gameObject()->SetActive(on);
}

void PlayerMovement::FixedUpdate() {
  if (!isMove || characterState == GameEnum::CharacterState::Dead) return;
  auto* gc = GameController::Instance();
  if (!gc || gc->gameState != GameEnum::GameState::InGame) {
    // Without this the body would keep its last velocity and slide on after play stops.
    SetVelocity({});
    return;
  }
  const float dt = engine::Time::fixedDeltaTime();
  if (timeWaitSkill > 0) timeWaitSkill -= dt;
  if (engine::Input::GetMouseButton(0)) {
    dir = joystick ? joystick->Direction() : engine::Vec2{};
    // While a skill animation plays, neither the run animation nor the facing changes, but the
    // velocity below is still applied, so the character can move during a skill.
    if (dir.SqrLength() >= 1e-10f && timeWaitSkill <= 0) {
      if (anim) anim->PlayAnimation("run", 0.1f, 0, true, false);
      // Facing is a mirror of the character, not a turn: colliders and children keep
      // their places.
      engine::Vec3 s = transform().localScale();
      // Taking the absolute value first sets the side whatever it was before and keeps the size:
      // 1.2 becomes 1.2 or -1.2. A purely vertical push leaves the facing alone.
      if (dir.x > 0) s.x = std::fabs(s.x);
      else if (dir.x < 0) s.x = -std::fabs(s.x);
      transform().setLocalScale(s);
    }
  } else {
    dir = {};
    if (timeWaitSkill <= 0 && anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
  }
  SetVelocity(dir * m_SpeedMove);
}

void PlayerMovement::Initialize() {
  BaseCharacter::Initialize();
  engine::Vec3 s = transform().localScale();
  s.x = std::fabs(s.x);
  transform().setLocalScale(s);
  if (joystick) joystick->Reset();
  ShowJoystick(false);
  isMove = true;
  dir = {};
  timeWaitSkill = 0;
  SetVelocity({});
  if (body) body->setEnabled(true);
  // The instance is released while the reference still names it; after the reset there would be
  // nothing left to pass.
  if (specialSkill) AddressableCtrl::ReleaseInstance(specialSkill.get());
  specialSkill.reset();
}

// The first arrival in a room: the walk ends, the body leaves the physics and the room is looked
// up by its id.
void PlayerMovement::DoneToBed(int idHome) {
  AudioManager::Play("door_slide");
  SetVelocity({});
  if (body) body->setEnabled(false);
  isMove = false;
  ShowJoystick(false);
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
  auto* gc = GameController::Instance();
  homeCtr = gc ? gc->GetHomeCtr(idHome) : nullptr;
  BaseCharacter::DoneToBed(idHome);
  if (gc) gc->SetWorking(true);
  ShowIndicator(false);
  if (homeCtr) {
    engine::Vec3 bedPos = transform().position();
    // Falls back from the room's exit marker to its first tile, and then to the bed itself, in
    // which case posOut is simply the bed position.
    engine::Vec3 point = homeCtr->tileOut ? homeCtr->tileOut->position()
                                          : (homeCtr->listTile.empty() ? bedPos : homeCtr->listTile[0]->transform().position());
    // Goes a fifth further than the point, on the line from the bed: a bed at x 10 and a point at
    // x 12 give 12.4.
    posOut = bedPos + (point - bedPos) * 1.2f;
  }
}

// Toggles on isMove: a walking player lies down, a lying one gets up. The two branches mirror each
// other, so a switch added to one needs its opposite in the other. Building is enabled only while
// lying.
void PlayerMovement::GetInOutWork() {
  auto* gc = GameController::Instance();
  if (!homeCtr) return;
  if (isMove) {
    if (!homeCtr->door) return;  // no lying down once the door is gone
    SetVelocity({});
    if (body) body->setEnabled(false);
    isMove = false;
    ShowJoystick(false);
    if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
    transform().setRotation(0);
    ShowLying(true);
    if (engine::Transform* bed = homeCtr->GetBedPos()) transform().setPosition(bed->position() - engine::Vec3{0, 0.2f, 0});
    if (gc) {
      gc->SetWorking(true);
      // Ends the following and anchors the drag at the present pointer, so the view does not jump
      // when the fingers take over.
      if (gc->cameraCtr) gc->cameraCtr->ChangeCamDrag();
    }
    if (specialSkill) specialSkill->SetActive(false);
    if (shadow) shadow->SetActive(false);
    if (homeCtr->bed) homeCtr->bed->EnableCollider(false);
    ShowIndicator(false);
    if (homeCtr->door) homeCtr->door->EnableCollider(false);
    if (gc) gc->EnableBuild(true);
    SpecialSkill::CheckInOutPlayer(false);
  } else {
    if (body) body->setEnabled(true);
    isMove = true;
    dir = {};
    if (gc) {
      gc->SetWorking(false);
      // LateUpdate of the camera tests this flag first, so the view springs back to the player
      // whatever it was showing.
      if (gc->cameraCtr) gc->cameraCtr->isFollowpPayer = true;
    }
    ShowJoystick(true);
    if (specialSkill) specialSkill->SetActive(true);
    if (shadow) shadow->SetActive(true);
    if (homeCtr->bed) homeCtr->bed->EnableCollider(true);
    // posOut was computed in DoneToBed, so getting up relies on that call having come first.
    transform().setPosition(posOut);
    ShowLying(false);
    ShowIndicator(true);
    if (homeCtr->door) homeCtr->door->EnableCollider(true);
    if (gc) gc->EnableBuild(false);
    SpecialSkill::CheckInOutPlayer(true);
  }
}

void PlayerMovement::Dead() {
  BaseCharacter::Dead();
  ShowJoystick(false);
  // FixedUpdate returns at once for a dead character and would never clear the velocity itself.
  SetVelocity({});
}

// Takes the skill object as a child, one unit above the character's origin. Null only clears the
// reference.
void PlayerMovement::SetSkill(engine::GameObject* skill) {
  specialSkill = skill;
  if (skill) {
    skill->transform().SetParent(&transform(), false);
    skill->transform().setLocalPosition({0, 1, 0});
  }
}

void PlayerMovement::PlaySkill() {
  if (!anim) return;
  const engine::Animation* a = anim->GetAnimation("attack");
  // An attack of 0.8 s at a fixed step of 0.02 s holds back run and idle for about 40 steps. If
  // the animation is not found the wait is zero, and the next step may replace it at once.
  timeWaitSkill = a ? a->duration : 0;
  anim->PlayAnimation("attack", 0.1f, 0, false, false);
}

void PlayerMovement::PlayUltiAnim() {
  if (!anim) return;
  const engine::Animation* a = anim->GetAnimation("skill");
  // Shares the timer with PlaySkill: the later call overwrites what was left of the earlier wait
  // and does not add to it.
  timeWaitSkill = a ? a->duration : 0;
  anim->PlayAnimation("skill", 0.1f, 0, false, false);
}
