// The bosses' AI table: per AI level, how long they attack, when they go back to heal,
// how many characters they target, their speed and their time at each level.
#include "gameplay/actors/BossBase.h"

namespace {

struct AIRow {
  float attackDuration, percentBackHeal;
  int numTargetPlayer;
  float speedEasy, speedHard, timeEasy, timeHard;
};
constexpr AIRow kAI[ValueAIBoss::kLevels] = {
    {15, 0.30f, 2, 1.0f, 1.0f, 60, 60},   {10, 0.30f, 4, 1.0f, 1.0f, 60, 60},
    {15, 0.35f, 3, 1.0f, 1.1f, 90, 60},   {15, 0.35f, 2, 1.0f, 1.3f, 90, 60},
    {16, 0.40f, 2, 1.2f, 1.4f, 90, 60},   {16, 0.40f, 2, 1.5f, 1.5f, 360, 120},
    {16, 0.40f, 2, 2.0f, 2.0f, 60, 60},
};

}  // namespace

// ---------------------------------------------------------------- AI tables

void ValueAIBoss::SetValue(int level) {
  if (level < 0 || level >= kLevels) return;
  const AIRow& r = kAI[level];
  attackDuration = r.attackDuration;
  percentBackHeal = r.percentBackHeal;
  numTargetPlayer = r.numTargetPlayer;
  speedAtk = r.speedEasy;
  timeUpLevelAI = r.timeEasy;
}

void ValueAIBoss::SetValueHard(int level) {
  if (level < 0 || level >= kLevels) return;
  const AIRow& r = kAI[level];
  attackDuration = r.attackDuration;
  percentBackHeal = r.percentBackHeal;
  numTargetPlayer = r.numTargetPlayer;
  speedAtk = r.speedHard;
  timeUpLevelAI = r.timeHard;
}

