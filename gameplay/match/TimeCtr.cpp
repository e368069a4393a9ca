/*
 * Runs two countdowns from one Update: a repeating one that asks the controller for more bosses,
 * and the level clock. Initialize sets the times but leaves both stopped until StartTime. In
 * PKMode and Challenge only the boss countdown moves. Both stop when the level clock reaches zero
 * or the match leaves the InGame and Pause states.
 */
#include "gameplay/match/TimeCtr.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"
#include "gameplay/match/GameController.h"

// 125 gives "02:05", and a negative count shows as "00:00".
std::string TimeCtr::FormatClock(int seconds) {
  seconds = std::max(0, seconds);
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

float TimeCtr::Fill(float left, float start) {
  const float divisor = start > 0 ? start : 60.0f;
  // A 90 second level has a start of 30: at 75 left the fill is 15 / 30 = 0.5, and at 59 left the
  // clamp holds it at 1.
  return std::clamp(std::fmod(std::max(0.0f, left), 60.0f) / divisor, 0.0f, 1.0f);
}

void TimeCtr::Initialize(int t) {
  timeDown10sShown = false;
  isStart = false;
  m_TimeRequireConst = t;
  timeRequire = timeTotal = static_cast<float>(t);
  time = FormatClock(t);
  time1s = 1;
  timeStart = static_cast<float>(t % 60);
  imgFill = 1;
  timeMoon = timeTotal;
  timeGenBoss = 30;
  auto* gc = GameController::Instance();
  // PKMode spaces the waves by match length and boss count, up to 90 s: 300 s with 5 bosses gives
  // 300 / 10 = 30.
  if (gc && gc->gameMode == GameEnum::GameMode::PKMode)
    timeGenBoss = static_cast<float>(std::min(t / (static_cast<int>(gc->listIDBoss.size()) + 5), 90));
  countTimeGenBoss = timeGenBoss;
}

void TimeCtr::StartTime() {
  auto* gc = GameController::Instance();
  isPvPMode = gc && (gc->gameMode == GameEnum::GameMode::PKMode || gc->gameMode == GameEnum::GameMode::Challenge);
  isStart = true;
  countTimeGenEnemy = 10;
}

int TimeCtr::CurrentTimeDuration() const {
  // Each time is cut to whole seconds before subtracting, so 300 with 299.5 left already counts as
  // 1.
  return std::max(0, static_cast<int>(timeRequire) - static_cast<int>(timeTotal));
}

void TimeCtr::Update() {
  if (!isStart) return;
  auto* gc = GameController::Instance();
  // The waves and the clock end with the match, whoever ended it.
  if (gc && gc->gameState != GameEnum::GameState::InGame && gc->gameState != GameEnum::GameState::Pause) {
    isStart = false;
    return;
  }
  const float dt = engine::Time::deltaTime();
  countTimeGenBoss -= dt;
  if (countTimeGenBoss <= 0) {
    countTimeGenBoss = timeGenBoss;
    if (gc) gc->GenBossAfter();
  }
  if (isPvPMode) return;
  timeTotal -= dt;
  time1s -= dt;
  imgFill = Fill(timeTotal, timeStart);
  if (time1s <= 0) {
    time1s = 1;
    const int left = static_cast<int>(timeTotal);
    if (timeTotal < 10) {
      AudioManager::Play("Tik_SoundEffect");
      timeDown10s = std::to_string(std::max(0, left) % 60);
      timeDown10sShown = true;
    }
    time = FormatClock(left);
  }
  if (timeTotal <= 0) {
    if (gc) gc->EndAllBoss();
    isStart = false;
    if (gc) {
      // The callback runs 3 seconds later, when this clock may be gone, so it checks the reference
      // before using it.
      engine::Ref<TimeCtr> self(this);
      gc->DelayCallBack(3, [self] {
        if (self) self->timeDown10sShown = false;
      });
    }
  }
}
