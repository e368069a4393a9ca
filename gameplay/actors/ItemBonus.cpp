#include "gameplay/actors/ItemBonus.h"

#include "engine/core/time.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/match/GameController.h"

void ItemBonus::OnEnable() {
  BaseUpdate::OnEnable();
  timeDespawn = 15;
}

void ItemBonus::UpdateAction() {
  timeDespawn -= engine::Time::deltaTime();
  if (timeDespawn <= 0) {
    if (auto* pm = PoolManager::Instance())
      if (auto* items = pm->pool(PoolName::ItemsPool)) items->Despawn(&transform());
    if (auto* gc = GameController::Instance(); gc && gc->itemBonusTf.get() == gameObject()) gc->itemBonusTf.reset();
  }
}
