/*
 * Base state and movement of a character: reset, skin, lying in bed, death and a straight-line
 * walk. Initialize returns it to the position Awake recorded, so Awake has to run first. WalkTo
 * only stores the goal; the walk advances when StepWalk is called with the elapsed time, until it
 * arrives or is stopped.
 */
#include "gameplay/actors/BaseCharacter.h"

#include "engine/anim/skeleton.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "gameplay/building/Door.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/building/Tile.h"
#include "gameplay/match/GameController.h"

void BaseCharacter::Awake() { startPos = transform().position(); }

bool BaseCharacter::CheckDoor() const {
  return homeCtr && homeCtr->tileDoor && homeCtr->tileDoor->GetHoldItem() != nullptr;
}

void BaseCharacter::Initialize() {
  homeCtr = nullptr;
  if (anim) anim->Initialize();
  transform().setPosition(startPos);
  transform().setRotation(0);
  ShowLying(false);
  characterState = GameEnum::CharacterState::Alive;
  if (shadow) shadow->SetActive(true);
  walking_ = false;
}

void BaseCharacter::LoadCurrSkin(int skinId) {
  if (!anim) return;
  anim->Initialize();
  auto* gc = GameController::Instance();
  const ListSkin& skins = SkinTables::Get().listSkin;
  // An id outside the skin table, or no current match, leaves the present skin in place.
  if (gc && anim->skeletonAnimation && skinId >= 0 && skinId < static_cast<int>(skins.listSkin.size())) {
    anim->skeletonAnimation->skeletonDataAsset = engine::SkeletonData::Load(skins.listSkin[static_cast<size_t>(skinId)]);
    anim->skeletonAnimation->SetSlotsToSetupPose();
    anim->skeletonAnimation->UpdateRenderer();
    anim->skeletonAnimation->Initialize(true);
  }
}

void BaseCharacter::ShowLying(bool lying) {
  auto* skeleton = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
  if (!skeleton) return;
  skeleton->transform().setLocalRotation(lying ? 90.0f : 0.0f);
  skeleton->sortingOrder = lying ? 6 : 0;  // above the bed's picture
}

void BaseCharacter::DoneToBed(int) {
  walking_ = false;
  ShowLying(true);
  transform().setRotation(0);
  // With no room or no bed the body lies down where it stands.
  if (homeCtr)
    if (engine::Transform* bed = homeCtr->GetBedPos()) transform().setPosition(bed->position());
  if (shadow) shadow->SetActive(false);
}

void BaseCharacter::Dead() {
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, false, true);
  // Without this, a character dying in bed would keep the skeleton's 90 degrees as well as the 75
  // set next.
  ShowLying(false);
  transform().setRotation(75);
  characterState = GameEnum::CharacterState::Dead;
  isMove = false;
  walking_ = false;
  // Called last, so the room sees a character that is already dead and has stopped.
  if (homeCtr) homeCtr->OnBreakHome();
}

void BaseCharacter::WalkTo(engine::Vec3 point) {
  walkTarget_ = point;
  walking_ = true;
}

bool BaseCharacter::StepWalk(float dt) {
  if (!walking_) return false;
  engine::Vec3 p = transform().position();
  engine::Vec3 d = walkTarget_ - p;
  float dist = d.Length();
  float step = walkSpeed * dt;
  // Landing exactly on the goal avoids overshooting it. At speed 3 and dt 0.1 the step is 0.3:
  // from 0.25 away it arrives, from 1.2 away it covers a quarter of the way.
  if (dist <= step || dist < 1e-4f) {
    transform().setPosition(walkTarget_);
    walking_ = false;
    return true;
  }
  transform().setPosition(p + d * (step / dist));
  return false;
}
