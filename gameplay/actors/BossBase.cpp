#include "gameplay/actors/BossBase.h"

#include <algorithm>

#include "engine/core/time.h"
#include "foundation/data/AudioManager.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/match/GameController.h"

void BossBase::StartBoss() {
  SetLevel(1);
  bossState = EBossState::ChaseTarget;
  auto* gc = GameController::Instance();
  int lv = gc ? gc->currLevel : 1;
  currLevelAI = lv <= 1 ? 0 : (lv <= 6 ? 1 : 2);
  if (auto* am = AudioManager::Instance()) am->PlayOneShot("enemy_appear", 1);
}

void BossBase::SetLevel(int level) {
  auto* gc = GameController::Instance();
  if (gc && gc->bossLevelStatSO && !gc->bossLevelStatSO->listBossLevelStat.empty()) {
    const auto& rows = gc->bossLevelStatSO->listBossLevelStat;
    int i = std::clamp(level - 1, 0, static_cast<int>(rows.size()) - 1);
    bossStat = rows[static_cast<size_t>(i)];
  }
  currentHealth = bossStat.maxHealth;
}

void BossBase::DieState() {
  if (!isActiveAndEnabled()) return;
  bossState = EBossState::Die;
  StartCoroutine(DieSequence());
}

engine::Task BossBase::DieSequence() {
  if (CheckDead.HasSubscribers()) CheckDead.Raise(id);
  co_await engine::WaitSeconds(5);
  if (auto* pm = PoolManager::Instance())
    if (auto* enemies = pm->pool(PoolName::EnemiesPool)) enemies->Despawn(&transform());
}
