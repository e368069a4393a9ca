#include "gameplay/actors/PlayerMovement.h"

#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/AddressableCtrl.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "gameplay/actors/CameraController.h"
#include "gameplay/actors/Contact2D.h"
#include "gameplay/building/Bed.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"
#include "screens/hud/MatchScreens.h"

void PlayerMovement::FixedUpdate() {
  if (!isMove || characterState == GameEnum::CharacterState::Dead) return;
  auto* gc = GameController::Instance();
  if (!gc || gc->gameState != GameEnum::GameState::InGame) return;
  const float dt = engine::Time::fixedDeltaTime();
  if (timeWaitSkill > 0) timeWaitSkill -= dt;
  dir = joystick;
  if (dir.SqrLength() >= 1e-10f) {
    if (timeWaitSkill <= 0 && anim) anim->PlayAnimation("run", 0.1f, 0, true, false);
    if (dir.x > 0) transform().setRotation(0);
  } else if (timeWaitSkill <= 0 && anim) {
    anim->PlayAnimation("idle", 0.1f, 0, true, false);
  }
  // Straight-line motion until the 2D physics body arrives.
  transform().Translate(engine::Vec3(dir * (m_SpeedMove * dt)));
}

void PlayerMovement::Initialize() {
  BaseCharacter::Initialize();
  joystick = {};
  isMove = true;
  dir = {};
  if (body) body->setEnabled(true);
  if (specialSkill) AddressableCtrl::ReleaseInstance(specialSkill.get());
  specialSkill.reset();
}

void PlayerMovement::DoneToBed(int idHome) {
  if (auto* am = AudioManager::Instance()) am->PlayOneShot("door_slide", 1);
  if (body) body->setEnabled(false);
  isMove = false;
  joystick = {};
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
  auto* gc = GameController::Instance();
  homeCtr = gc ? gc->GetHomeCtr(idHome) : nullptr;
  BaseCharacter::DoneToBed(idHome);
  if (gc) gc->isWorking = true;
  if (homeCtr) {
    engine::Vec3 bedPos = transform().position();
    engine::Vec3 point = homeCtr->tileOut ? homeCtr->tileOut->position()
                                          : (homeCtr->listTile.empty() ? bedPos : homeCtr->listTile[0]->transform().position());
    posOut = bedPos + (point - bedPos) * 1.2f;
  }
}

void PlayerMovement::GetInOutWork() {
  auto* gc = GameController::Instance();
  if (!homeCtr) return;
  if (isMove) {
    if (!homeCtr->door) return;  // no lying down once the door is gone
    if (body) body->setEnabled(false);
    isMove = false;
    joystick = {};
    if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
    transform().setRotation(0);
    if (engine::Transform* bed = homeCtr->GetBedPos()) transform().setPosition(bed->position() - engine::Vec3{0, 0.2f, 0});
    if (gc) {
      gc->isWorking = true;
      if (gc->cameraCtr) gc->cameraCtr->ChangeCamDrag();
    }
    if (shadow) shadow->SetActive(false);
    if (homeCtr->bed) homeCtr->bed->EnableCollider(false);
    if (homeCtr->door) homeCtr->door->EnableCollider(false);
    if (gc) gc->EnableBuild(true);
    SpecialSkill::CheckInOutPlayer(false);
  } else {
    if (body) body->setEnabled(true);
    isMove = true;
    dir = {};
    if (gc) {
      gc->isWorking = false;
      if (gc->cameraCtr) gc->cameraCtr->isFollowpPayer = true;
    }
    if (shadow) shadow->SetActive(true);
    if (homeCtr->bed) homeCtr->bed->EnableCollider(true);
    transform().setPosition(posOut);
    if (homeCtr->door) homeCtr->door->EnableCollider(true);
    if (gc) gc->EnableBuild(false);
    SpecialSkill::CheckInOutPlayer(true);
  }
}

void PlayerMovement::Dead() {
  BaseCharacter::Dead();
  joystick = {};
}

void PlayerMovement::SetSkill(engine::GameObject* skill) {
  specialSkill = skill;
  if (skill) {
    skill->transform().SetParent(&transform(), false);
    skill->transform().setLocalPosition({0, 1, 0});
  }
}
