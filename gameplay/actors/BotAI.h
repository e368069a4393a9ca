#pragma once
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "gameplay/actors/BaseCharacter.h"

namespace engine {
class NavMeshAgent;
}
class Tile;

// A build preset of a rival.
struct ValueAIBot {
  float timeBuild = 10;
  int randUpgrade = 5;
  int randBuildItem = 3;
  int randOnRepair = 2;
  int randBuildGun = 17;
  bool isUpgradeDoor = false;
  int randUpgradeDoor = 2;
  bool isUpgradeAllGun = false;

  // Presets 1-4; any other number gives preset 1.
  static ValueAIBot Preset(int preset);
};

// A rival: sent to a room after the intro, walks to its bed on the navigation mesh,
// claims it and from then on builds, upgrades, repairs and shields it on a timer.
class BotAI : public BaseCharacter {
 public:
  engine::NavMeshAgent* agent = nullptr;
  engine::Ref<HomeCtr> homeTarget;
  float timeBuild = 5;
  int maxGun = 4;
  bool isStartBuild = false;
  bool isBuiltRepair = false;
  bool isBuiltArmy = false;
  ValueAIBot valueAIBot;
  // The preset number valueAIBot was last set from (0 before the first).
  int preset = 0;
  bool isWalking = false;

  void Awake() override;
  void Initialize() override;
  void SetSkin() override;
  void SetTarget(HomeCtr* home) override;
  void SetAIBot(bool isDoneToBed) override;
  void DoneToBed(int idHome) override;
  void Dead() override;
  void UpdateAction() override;
  void CheckFlip();

  // The preset a bot of this id takes for the Survivor row of the player's lose count
  // on this level; 0 keeps the bot's current preset.
  static int SurvivorPreset(int botId, int loseCount, int maxLoseOver, int level, int lvEasy);
  static std::vector<int> ConvertStringToList(const std::string& s);

  // One build action (the timer's body), and the item choice for a draw r in
  // [0, randBuildGun).
  void BotActionBuild();
  void GenRandomItem();
  void GenItemForDraw(int r);

 private:
  engine::Task StartWalk();
  void WalkToBedOf(HomeCtr* home);
  void GoToOtherRoom();
  void Idle();
  void RepairOrShield(int range);
  bool BuildOn(Tile* tile, GameEnum::TileState kind);
  void UpgradeRandomHeld(int from);
  bool DoorStands() const;
  bool sliding_ = false;
  engine::Tween slide_;
  engine::Vec3 lastPos_{};
};
