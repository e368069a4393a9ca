#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/task.h"
#include "foundation/framework/pool/PoolManager.h"
#include "gameplay/building/BaseItem.h"

class BossBase;

// The room's gun: aims at the first boss in range, turns its barrel toward it and
// fires a pooled bullet at a fixed interval; the bullet deals the damage on arrival.
class Cannon : public BaseItem {
 public:
  float m_RangeAtk = 4.8f;
  std::string m_Description2;
  float m_TimeShotConst = 1;
  float m_TimeShot = 0;
  engine::Ref<BossBase> bossTarget;
  std::vector<engine::Transform*> listTf;  // one model per level; the last serves the rest
  engine::Transform* m_ShotPoint = nullptr;
  engine::Transform* m_Barrel = nullptr;
  engine::Vec3 m_PosTarget{};
  float offset = 0;
  bool doneSubRequire = true;
  int lv_SubRequire = 0;
  bool isActiveMoney = false;
  bool isCompass = false;
  bool isBillionaire = false;
  std::string nameBullet = "B_lv1";

  void Init() override;
  void Upgrade() override;
  void CreateDes() override;
  int GetValue(int lv) override;
  int GetPriceLv(int lv) override;
  int GetEnergyLv(int lv) override;
  bool GetSubRequire() override { return doneSubRequire; }
  void SetSubRequire(GameEnum::TileState typeCheck, int lv) override;
  void SetValueBonus() override;
  void OnStun(const std::string& nameFx) override;
  void OnDeactive() override;
  void UpdateAction() override;

  // The x2 weapon-speed booster's listener.
  void X2GunSpeed();
  // Damage to the current target. Bullets in flight hit the boss they were fired at.
  void TakeDamageBoss();
  void SetGunLevel();
  static std::string SetNameBullet(int level);
  // The solar level the next upgrade needs.
  int GetLvSubItem() const;
  static int SolarNeed(int level);
  float GetRangeAtk(int level) const { return level <= 1 ? 4.8f : m_RangeAtk + 0.2f; }
  void ActiveCompass(bool on);
  void ActiveMoneyGun(bool on) { isActiveMoney = on; }
  void SetTimeShot(bool isHolyWater) { m_TimeShotConst = isHolyWater ? 0.75f : 1.0f; }

  // Bullet speed, units per second.
  static constexpr int kBulletSpeed = 12;

 private:
  void Fire(BossBase* target);
  engine::Task StunRoutine();
  engine::TaskHandle stun_;
};
