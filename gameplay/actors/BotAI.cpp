#include "gameplay/actors/BotAI.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "foundation/framework/anim/AnimationHandle.h"
#include "gameplay/actors/Contact2D.h"
#include "gameplay/building/HomeCtr.h"
#include "gameplay/match/GameController.h"

void BotAI::Initialize() {
  BaseCharacter::Initialize();
  if (body) body->setEnabled(true);
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
  isStartBuild = false;
  auto* gc = GameController::Instance();
  maxGun = gc && gc->gameMode == GameEnum::GameMode::PKMode ? 5 : engine::Random::Range(4, 6);
  isBuiltRepair = isBuiltArmy = false;
  timeBuild = 5;
  homeTarget = nullptr;
}

void BotAI::SetSkin() {
  auto* gc = GameController::Instance();
  if (gc && gc->dataCharacter && id >= 0 && id < static_cast<int>(gc->dataCharacter->randIdSkin.size()))
    LoadCurrSkin(gc->dataCharacter->randIdSkin[static_cast<size_t>(id)] - 1);
}

void BotAI::SetTarget(HomeCtr* home) {
  homeTarget = home;
  SetAIBot(false);
  if (isActiveAndEnabled()) StartCoroutine(StartWalk());
}

engine::Task BotAI::StartWalk() {
  co_await engine::WaitSeconds(engine::Random::Range(0.0f, 2.5f));
  if (characterState == GameEnum::CharacterState::Dead || !homeTarget) co_return;
  if (anim) anim->PlayAnimation("run", 0.1f, 0, true, false);
  WalkToBedOf(homeTarget);
}

void BotAI::WalkToBedOf(HomeCtr* home) {
  if (!home) return;
  if (engine::Transform* bed = home->GetBedPos()) WalkTo(bed->position() + engine::Vec3{0.4f, 0, 0});
}

void BotAI::UpdateAction() {
  if (characterState == GameEnum::CharacterState::Dead || !walking_) return;
  StepWalk(engine::Time::deltaTime());
  // Its room was taken before it got there: on to a room nobody has claimed.
  if (homeTarget && homeTarget->GetHomeState() != GameEnum::HomeState::Open) {
    auto* gc = GameController::Instance();
    homeTarget = gc ? gc->GetRandomHomeBot() : nullptr;
    if (homeTarget) WalkToBedOf(homeTarget);
    else StopWalk();
  }
}

void BotAI::DoneToBed(int idHome) {
  if (body) body->setEnabled(false);
  if (anim) anim->PlayAnimation("idle", 0.1f, 0, true, false);
  isStartBuild = true;
  auto* gc = GameController::Instance();
  homeCtr = gc ? gc->GetHomeCtr(idHome) : nullptr;
  BaseCharacter::DoneToBed(idHome);
}

void BotAI::Dead() { BaseCharacter::Dead(); }
