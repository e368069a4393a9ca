#include "gameplay/match/TimeCtr.h"

#include <algorithm>

#include "engine/core/time.h"
#include "gameplay/match/GameController.h"

void TimeCtr::Initialize(int time) {
  isStart = false;
  m_TimeRequireConst = time;
  timeRequire = timeTotal = static_cast<float>(time);
  timeGenBoss = 30;
  auto* gc = GameController::Instance();
  if (gc && gc->gameMode == GameEnum::GameMode::PKMode)
    timeGenBoss = static_cast<float>(std::min(time / (static_cast<int>(gc->listIDBoss.size()) + 5), 90));
  countTimeGenBoss = timeGenBoss;
}

void TimeCtr::StartTime() {
  auto* gc = GameController::Instance();
  isPvPMode = gc && gc->gameMode != GameEnum::GameMode::Survivor;
  isStart = true;
}

void TimeCtr::Update() {
  if (!isStart) return;
  auto* gc = GameController::Instance();
  float dt = engine::Time::deltaTime();
  countTimeGenBoss -= dt;
  if (countTimeGenBoss <= 0) {
    countTimeGenBoss = timeGenBoss;
    if (gc) gc->GenBossAfter();
  }
  if (isPvPMode) return;
  timeTotal -= dt;
  if (timeTotal <= 0) {
    isStart = false;
    if (gc) gc->EndAllBoss();
  }
}
