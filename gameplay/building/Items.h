#pragma once
// The items other than bed and door, as far as the room's bookkeeping needs them.
// Their own behaviour (firing, income, healing, stuns) comes with their classes' work.
#include "engine/core/event.h"
#include "gameplay/building/BaseItem.h"

class Door;

class Cannon : public BaseItem {
 public:
  float m_RangeAtk = 4.8f;
  float m_TimeShotConst = 1;
  bool doneSubRequire = true;
  int lv_SubRequire = 0;
  bool isActiveMoney = false;
  bool isCompass = false;

  void Init() override;
  bool GetSubRequire() override { return doneSubRequire; }
  void SetSubRequire(GameEnum::TileState typeCheck, int lv) override;
  // The solar level the next upgrade needs.
  int GetLvSubItem() const;
  void ActiveCompass(bool on);
  void ActiveMoneyGun(bool on) { isActiveMoney = on; }
  void SetTimeShot(bool isHolyWater) { m_TimeShotConst = isHolyWater ? 0.75f : 1.0f; }
};

class SolarPower : public BaseItem {};
class GoldMine : public BaseItem {};
class CopperMine : public GoldMine {};
class SilverMine : public GoldMine {};
class DiamondMine : public GoldMine {};

class RepairStation : public BaseItem {
 public:
  engine::Event<float> HealDoor;
  float valueConv = 0;
  void Init() override;
};

class ArmyBase : public BaseItem {
 public:
  Door* door = nullptr;
};

class Atm : public BaseItem {};

class Trap : public BaseItem {
 public:
  void StunBoss(BossBase*) {}
};

class Cross : public BaseItem {
 public:
  void StunBoss(BossBase*) {}
};

class Siren : public BaseItem {};
class ReduceSpeed : public BaseItem {};
class Compass : public BaseItem {};
class HolyWater : public BaseItem {};
class TaoistMirror : public BaseItem {};
class SealingPot : public BaseItem {};
class ElectromagneticBooster : public BaseItem {};
