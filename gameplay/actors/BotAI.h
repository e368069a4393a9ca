#pragma once
#include "engine/core/task.h"
#include "gameplay/actors/BaseCharacter.h"

// A rival: sent to a room after the intro, walks to its bed and claims it.
class BotAI : public BaseCharacter {
 public:
  HomeCtr* homeTarget = nullptr;
  float timeBuild = 5;
  int maxGun = 4;
  bool isStartBuild = false;
  bool isBuiltRepair = false;
  bool isBuiltArmy = false;

  void Initialize() override;
  void SetSkin() override;
  void SetTarget(HomeCtr* home) override;
  void DoneToBed(int idHome) override;
  void Dead() override;
  void UpdateAction() override;

 private:
  engine::Task StartWalk();
  void WalkToBedOf(HomeCtr* home);
};
