#pragma once
// The items other than bed and door: guns, income, support items and traps.
#include "engine/core/event.h"
#include "gameplay/building/BaseItem.h"
#include "gameplay/building/Cannon.h"

class AnimUpGold;
class Door;
namespace engine {
class SpriteRenderer;
}

// Energy every second for the player's generator.
class SolarPower : public BaseItem {
 public:
  float timeAction = 1;
  AnimUpGold* anim = nullptr;
  engine::SpriteRenderer* spriteRenderer = nullptr;

  void Awake() override;
  void Init() override;
  void Upgrade() override;
  int GetValue(int lv) override;
  int GetPriceLv(int lv) override;
  void SetValueBonus() override;
  void UpdateAction() override;
  void OnDeactive() override;

 private:
  void ShowLevel();
};

// Gold every second for the player's mine.
class GoldMine : public BaseItem {
 public:
  AnimUpGold* anim = nullptr;
  float timeAction = 1;

  void Awake() override;
  void Init() override;
  void SetValueBonus() override;
  void UpdateAction() override;
};
class CopperMine : public GoldMine {};
class SilverMine : public GoldMine {};
class DiamondMine : public GoldMine {};

class RepairStation : public BaseItem {
 public:
  engine::Event<float> HealDoor;
  float valueConv = 0;
  float timeAction = 1;
  engine::GameObject* anim = nullptr;

  void Init() override;
  void UpdateAction() override;
  void OnDeactive() override;
};

// Summons one guard soldier at a time.
class ArmyBase : public BaseItem {
 public:
  static constexpr int m_MaxSoldier = 1;
  float m_TimeGen = 10;
  int m_CountSoldier = 0;
  int m_ListSoldier[3] = {-1, -1, -1};
  engine::Ref<Door> door;  // its room's door, which a boss may break

  void Init() override;
  void UpdateAction() override;
  void GenSoldier(engine::Transform* tf);
  int GetIdSoldier();
  void ArmyDie(int id);
};

class Atm : public BaseItem {
 public:
  engine::GameObject* fx = nullptr;
  void Init() override;
  void OnDeactive() override;
};

class Trap : public BaseItem {
 public:
  engine::Transform* handOn = nullptr;
  engine::Transform* handOut = nullptr;

  void Init() override;
  void StunBoss(BossBase* boss);
  // Sprung until the re-arm delay has run.
  bool IsArmed() const { return armed_; }

 private:
  bool armed_ = true;
};

class Cross : public BaseItem {
 public:
  void Init() override;
  void StunBoss(BossBase* boss);
};

class Siren : public BaseItem {
 public:
  void Init() override;
};

class ReduceSpeed : public BaseItem {
 public:
  void Init() override;
};

class Compass : public BaseItem {};
class HolyWater : public BaseItem {};
class TaoistMirror : public BaseItem {};
class SealingPot : public BaseItem {};
class ElectromagneticBooster : public BaseItem {};
