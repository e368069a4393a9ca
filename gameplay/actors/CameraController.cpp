#include "gameplay/actors/CameraController.h"

#include "gameplay/match/GameController.h"

void CameraController::SetTarget(engine::Vec3 posTarget) {
  if (isFollowpPayer) return;
  transform().setPosition(posTarget + m_Offset);
}

void CameraController::ViewBossDead(engine::Vec3 posTarget) {
  isFollowpPayer = false;
  SetTarget(posTarget);
}

void CameraController::LateUpdate() {
  auto* gc = GameController::Instance();
  if (!gc || gc->gameState != GameEnum::GameState::InGame) return;
  if (isFollowpPayer && m_Target) {
    engine::Vec3 p = m_Target->position() + m_Offset;
    transform().setPosition({p.x, p.y, 0});
  }
}
