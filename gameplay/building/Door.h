#pragma once
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/building/BaseItem.h"

// The room's door: its hit points against the bosses, shown by the health bar.
class Door : public BaseItem {
 public:
  engine::Event<BossBase*> StunBoss;
  engine::Event<> Break;
  engine::Transform* fillHealth = nullptr;
  float timeAutoHeal = 1;
  engine::SpriteRenderer* leftDoor = nullptr;
  // Over the door: cracks as its health falls, the broken door once it is gone.
  engine::SpriteRenderer* cracks = nullptr;
  engine::SpriteRenderer* rightDoor = nullptr;
  PooledRef ShieldFx;
  PooledRef RepairFx;
  int countBrokenDoor = 0;
  bool isCross = false;
  float timeActiveTrapAgain = 0;
  bool isSiren = false;
  float timeActiveSirenAgain = 0;
  float timePlayAtk = 0;

  // Health as a fraction 0..1 (the bar's x scale).
  float Health() const;
  void SetHealth(float fraction);
  // The cracks' picture for a health and whether the door is broken; empty when whole.
  static const char* CracksFor(float health, bool broken);
  int HitPoints() const { return item_math::Add(value, valueBonus); }
  bool CollidersOn() const { return collidersOn_; }
  bool ObstaclesOn() const;
  void EnableObstacles(bool on);

  void Init() override;
  void CloseDoor(bool isClose, float timeClose);
  void EnableCollider(bool on) { collidersOn_ = on; }
  void Heal(float amount);
  int BossAtk(BossBase* boss, int damage);
  void OnRepair();
  void OnShield(float timeShield);
  void RepairAndUpgradeDoor() { OnShield(10); }
  void ActiveSiren(bool) { isSiren = true; }
  void ActiveCross() { isCross = true; }
  bool IsShielded() const { return static_cast<bool>(ShieldFx); }
  bool IsRepairing() const { return static_cast<bool>(RepairFx); }

  void UpdateAction() override;
  void SetIsMyHouse(bool isMine) override;
  void Upgrade() override;
  void CreateDes() override;
  int GetValue(int lv) override;
  int GetPriceLv(int lv) override;
  int GetEnergyLv(int lv) override;
  void SetValueBonus() override;
  void OnDeactive() override;
  void OnBreak() override;

 private:
  engine::Task RepairRoutine();
  engine::Task ShieldRoutine(float timeShield);
  void RemoveFx(PooledRef& fx);
  void ShowIcons();
  bool collidersOn_ = false;
  void ShowCracks();
  bool broken_ = false;
  float health_ = 1;
};
